#pragma once
// Code page 437, the PC's character set, as the terminal shows it: a Unicode glyph for every byte, an
// ASCII stand-in for terminals without UTF-8, and the way back from a typed character to its byte.
#include <cstdint>

namespace platform {

// The glyph of a screen byte. Control bytes are the PC's pictures (0x01 is a smiling face), never
// controls; 0x00 shows as a blank.
char32_t cp437_to_unicode(std::uint8_t byte);

// A printable ASCII character (0x20..0x7E) that stands for the byte: frames as + - | =, shades and
// blocks as #, accented letters as their base letter.
char cp437_to_ascii(std::uint8_t byte);

// The byte 0x80..0xFF that shows code point `cp`, or -1 when code page 437 has none there. Used for
// typed input, so the control pictures (0x01..0x1F, 0x7F) are never given back.
int unicode_to_cp437_high(char32_t cp);

}  // namespace platform
