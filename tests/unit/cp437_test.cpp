#include "platform/cp437.hpp"

#include <gtest/gtest.h>

using platform::cp437_to_ascii;
using platform::cp437_to_unicode;
using platform::unicode_to_cp437_high;

namespace {

struct Glyph {
    std::uint8_t byte;
    char32_t unicode;
    char ascii;
};

// The bytes the screens draw: frames, shades, units, the control pictures.
const Glyph kGlyphs[] = {
    {0x00, U' ', ' '},      {0x01, U'\u263A', 'o'}, {0x07, U'\u2022', '*'}, {0x0D, U'\u266A', '*'},
    {0x10, U'\u25BA', '>'}, {0x18, U'\u2191', '^'}, {0x1B, U'\u2190', '<'}, {0x1F, U'\u25BC', 'v'},
    {'A', U'A', 'A'},       {'~', U'~', '~'},       {0x7F, U'\u2302', '^'}, {0x80, U'\u00C7', 'C'},
    {0x82, U'\u00E9', 'e'}, {0x9C, U'\u00A3', 'L'}, {0xA4, U'\u00F1', 'n'}, {0xB0, U'\u2591', '#'},
    {0xB1, U'\u2592', '#'}, {0xB2, U'\u2593', '#'}, {0xDB, U'\u2588', '#'}, {0xB3, U'\u2502', '|'},
    {0xC4, U'\u2500', '-'}, {0xDA, U'\u250C', '+'}, {0xBF, U'\u2510', '+'}, {0xC0, U'\u2514', '+'},
    {0xD9, U'\u2518', '+'}, {0xC5, U'\u253C', '+'}, {0xBA, U'\u2551', '|'}, {0xCD, U'\u2550', '='},
    {0xC9, U'\u2554', '+'}, {0xBB, U'\u2557', '+'}, {0xC8, U'\u255A', '+'}, {0xBC, U'\u255D', '+'},
    {0xCE, U'\u256C', '+'}, {0xE1, U'\u00DF', 'B'}, {0xE6, U'\u00B5', 'u'}, {0xEA, U'\u03A9', 'O'},
    {0xF1, U'\u00B1', '+'}, {0xF8, U'\u00B0', 'o'}, {0xFA, U'\u00B7', '.'}, {0xFD, U'\u00B2', '2'},
    {0xFE, U'\u25A0', '#'}, {0xFF, U'\u00A0', ' '},
};

TEST(Cp437, ImportantBytesShowTheirGlyphAndAsciiStandIn)
{
    for (const Glyph& g : kGlyphs) {
        // The int cast matters for the message: a std::uint8_t would be streamed as a character.
        EXPECT_EQ(cp437_to_unicode(g.byte), g.unicode) << "byte 0x" << std::hex << int(g.byte);
        EXPECT_EQ(cp437_to_ascii(g.byte), g.ascii) << "byte 0x" << std::hex << int(g.byte);
    }
}

// No screen byte may reach the terminal as a control: module replies are shown as they come.
TEST(Cp437, NoByteMapsToAControlCharacter)
{
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) {
        char32_t u = cp437_to_unicode(std::uint8_t(b));
        // Covers both control ranges and DEL; U+00A0, the glyph of 0xFF, lies just above and is
        // allowed.
        EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0)) << "byte " << b;
        char a = cp437_to_ascii(std::uint8_t(b));
        EXPECT_TRUE(a >= 0x20 && a <= 0x7E) << "byte " << b;
    }
}

// Every upper byte has a glyph of its own, so typed characters come back as the byte they show.
TEST(Cp437, UpperHalfRoundTripsThroughUnicode)
{
    for (int b = 0x80; b < 0x100; ++b)
        EXPECT_EQ(unicode_to_cp437_high(cp437_to_unicode(std::uint8_t(b))), b) << "byte " << b;
}

// Look-alikes share a byte: U+2126 gives 0xEA, as the table's U+03A9 does. U+263A gives -1
// although byte 0x01 shows it, because only bytes from 0x80 up are searched.
TEST(Cp437, TypedCharactersWithoutAnUpperByteHaveNone)
{
    const struct {
        char32_t cp;
        int byte;
    } cases[] = {
        {U'\u00E9', 0x82}, {U'\u00B0', 0xF8}, {U'\u00FC', 0x81}, {U'\u2126', 0xEA}, {U'\u03BC', 0xE6}, {U'A', -1},
        {U'\u007F', -1},   {U'\u0085', -1},   {U'\u00E3', -1},   {U'\u263A', -1},   {U'\u20AC', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unicode_to_cp437_high(c.cp), c.byte) << "U+" << std::hex << std::uint32_t(c.cp);
}

}  // namespace
