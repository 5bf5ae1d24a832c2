#include "platform/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>

#include "model/keycodes.hpp"

using platform::DecodedKey;
using platform::KeyDecoder;

namespace {

// The flag is false for characters and also for Enter, Tab, Backspace and Esc, which the table
// expects as plain codes.
DecodedKey ch(int c) { return {c, false}; }
// The flag is true for cursor, editing and function keys; it keeps their codes apart from
// characters with the same number.
DecodedKey ext(int code) { return {code, true}; }

// Makes two key lists comparable and a failure readable. An extended key gets an "x" in front, so
// Up followed by the letter x reads as "x", the code of Up, a space, then "120 ".
std::string show(const std::vector<DecodedKey>& keys)
{
    // The space after each code keeps codes 1 and 2 from reading like the single code 12.
    std::string s;
    for (const DecodedKey& k : keys) s += (k.extended ? "x" : "") + std::to_string(k.code) + " ";
    return s;
}

// Feeds the bytes in one go, then tells the decoder the delay ran out.
std::vector<DecodedKey> decode(std::string_view bytes, bool utf8 = true)
{
    // With utf8 false the bytes from 0x80 up are taken as Latin-1, one byte to a character.
    KeyDecoder d(utf8);
    std::vector<DecodedKey> out;
    d.feed(bytes, out);
    // Adds to the same list that feed() filled, so keys released by the delay come after those
    // already decoded.
    d.timeout(out);
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<DecodedKey> keys;
};

const std::vector<Case> kCases = {
    // Characters and control bytes.
    {"letter", "a", {ch('a')}},
    {"text", "Q1 ", {ch('Q'), ch('1'), ch(' ')}},
    {"CR is Enter", "\r", {ch(key::Enter)}},
    {"LF is Enter", "\n", {ch(key::Enter)}},
    {"DEL is Backspace", "\x7f", {ch(key::Backspace)}},
    {"BS is Backspace", "\x08", {ch(key::Backspace)}},
    {"Tab", "\t", {ch(key::Tab)}},
    {"Ctrl+A as itself", "\x01", {ch(1)}},
    {"Ctrl+S as itself", "\x13", {ch(0x13)}},
    {"NUL dropped", std::string("\0a", 2), {ch('a')}},
    {"lone Esc", "\x1b", {ch(key::Esc)}},
    // Cursor keys: normal and application mode.
    {"CSI Up", "\x1b[A", {ext(key::Up)}},
    {"CSI Down", "\x1b[B", {ext(key::Down)}},
    {"CSI Right", "\x1b[C", {ext(key::Right)}},
    {"CSI Left", "\x1b[D", {ext(key::Left)}},
    {"SS3 Up", "\x1bOA", {ext(key::Up)}},
    {"SS3 Left", "\x1bOD", {ext(key::Left)}},
    {"CSI Home", "\x1b[H", {ext(key::Home)}},
    {"CSI End", "\x1b[F", {ext(key::End)}},
    {"SS3 Home", "\x1bOH", {ext(key::Home)}},
    {"SS3 End", "\x1bOF", {ext(key::End)}},
    // The editing block, xterm/tmux/linux and rxvt forms.
    {"Home 1~", "\x1b[1~", {ext(key::Home)}},
    {"Ins", "\x1b[2~", {ext(key::Ins)}},
    {"Del", "\x1b[3~", {ext(key::Del)}},
    {"End 4~", "\x1b[4~", {ext(key::End)}},
    {"PgUp", "\x1b[5~", {ext(key::PgUp)}},
    {"PgDn", "\x1b[6~", {ext(key::PgDn)}},
    {"rxvt Home", "\x1b[7~", {ext(key::Home)}},
    {"rxvt End", "\x1b[8~", {ext(key::End)}},
    // Function keys.
    {"F1 SS3", "\x1bOP", {ext(key::F1)}},
    {"F4 SS3", "\x1bOS", {ext(key::F4)}},
    {"F1 rxvt", "\x1b[11~", {ext(key::F1)}},
    {"F4 rxvt", "\x1b[14~", {ext(key::F4)}},
    {"F5", "\x1b[15~", {ext(key::F5)}},
    {"F6", "\x1b[17~", {ext(key::F6)}},
    {"F9", "\x1b[20~", {ext(key::F9)}},
    {"F10", "\x1b[21~", {ext(key::F10)}},
    {"F1 linux", "\x1b[[A", {ext(key::F1)}},
    {"F5 linux", "\x1b[[E", {ext(key::F5)}},
    {"F1 CSI", "\x1b[P", {ext(key::F1)}},
    // Modifiers are ignored.
    {"Ctrl+Up", "\x1b[1;5A", {ext(key::Up)}},
    {"Shift+PgUp", "\x1b[5;2~", {ext(key::PgUp)}},
    {"Shift+F1", "\x1b[1;2P", {ext(key::F1)}},
    {"old xterm Shift+F1", "\x1bO2P", {ext(key::F1)}},
    {"rxvt Shift+Del", "\x1b[3$", {ext(key::Del)}},
    {"rxvt Ctrl+F1", "\x1b[11^", {ext(key::F1)}},
    // The numeric keypad in application mode.
    {"keypad Enter", "\x1bOM", {ch(key::Enter)}},
    {"keypad 0 and 9", "\x1bOp\x1bOy", {ch('0'), ch('9')}},
    {"keypad + and .", "\x1bOk\x1bOn", {ch('+'), ch('.')}},
    // What is no key of this program is dropped whole.
    {"F12", "\x1b[24~", {}},
    {"Shift+Tab", "\x1b[Z", {}},
    {"device report", "\x1b[?1;2c", {}},
    {"mouse report", "\x1b[<0;10;5M", {}},
    {"pasted text keeps its characters", "\x1b[200~ok\x1b[201~", {ch('o'), ch('k')}},
    {"over-long sequence", "\x1b[" + std::string(40, '1') + "A" + "b", {ch('b')}},
    // Esc and what follows it.
    {"Esc then letter (Alt+x)", "\x1bx", {ch(key::Esc), ch('x')}},
    {"Esc then digit",
     "\x1b"
     "5",
     {ch(key::Esc), ch('5')}},
    {"Esc Esc", "\x1b\x1b", {ch(key::Esc), ch(key::Esc)}},
    {"Esc then Up", "\x1b\x1b[A", {ch(key::Esc), ext(key::Up)}},
    {"Esc then Enter", "\x1b\r", {ch(key::Esc), ch(key::Enter)}},
    {"sequence then letter", "\x1b[Ax", {ext(key::Up), ch('x')}},
    {"Esc [ alone", "\x1b[", {ch(key::Esc), ch('[')}},
    {"Esc O alone", "\x1bO", {ch(key::Esc), ch('O')}},
    {"stump of a sequence", "\x1b[1;", {}},
    {"control byte breaks a sequence", "\x1b[1\r", {ch(key::Enter)}},
    // UTF-8 input: the code page byte, or nothing.
    {"e acute", "\xc3\xa9", {ch(0x82)}},
    {"degree", "\xc2\xb0", {ch(0xF8)}},
    {"omega", "\xce\xa9", {ch(0xEA)}},
    {"box drawing", "\xe2\x95\x94", {ch(0xC9)}},
    {"euro has no byte", "\xe2\x82\xac", {}},
    {"four-byte character",
     "\xf0\x9f\x98\x80"
     "a",
     {ch('a')}},
    {"broken character",
     "\xc3"
     "A",
     {ch('A')}},
    {"stray continuation",
     "\xa9"
     "b",
     {ch('b')}},
    {"over-long encoding", "\xc0\xaf\xe0\x80\xaf", {}},
    {"C1 control", "\xc2\x85", {}},
    {"unfinished character", "\xe2\x95", {}},
};

TEST(KeyDecoder, ByteStringsGiveKeys)
{
    for (const Case& c : kCases) EXPECT_EQ(show(decode(c.bytes)), show(c.keys)) << c.name;
}

// A sequence split over several reads decodes as if it came at once, as long as the delay does not
// run out in between.
TEST(KeyDecoder, SplitSequencesDecodeAsWhole)
{
    for (const Case& c : kCases) {
        // A new decoder for each row, so that bytes held back by one row cannot change the next.
        KeyDecoder d;
        std::vector<DecodedKey> out;
        // The view points at the loop variable, which is gone after the call, so the decoder has
        // to keep its own copy of an unfinished sequence.
        for (char b : c.bytes) d.feed(std::string_view(&b, 1), out);
        // Called once after the last byte; called inside the loop it would turn the Esc of every
        // sequence into a key.
        d.timeout(out);
        EXPECT_EQ(show(out), show(c.keys)) << c.name;
    }
}

TEST(KeyDecoder, EscWaitsForTheDelayOnlyWhileASequenceMayFollow)
{
    KeyDecoder d;
    std::vector<DecodedKey> out;
    // Esc alone could still begin a sequence, so no key comes out yet.
    d.feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.pending());
    d.feed("[", out);
    EXPECT_TRUE(d.pending());
    d.feed("5", out);
    EXPECT_TRUE(d.pending());
    d.feed("~", out);
    // The tilde ends the sequence, so nothing is left to wait for.
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(show(out), show({ext(key::PgUp)}));

    out.clear();
    d.feed("a", out);
    EXPECT_FALSE(d.pending());
    d.timeout(out);  // nothing held back: the delay changes nothing
    EXPECT_EQ(show(out), show({ch('a')}));

    // The list is emptied but the decoder is kept, to show that it carries nothing over from the
    // keys before.
    out.clear();
    d.feed("\x1b", out);
    d.timeout(out);
    d.feed("[A", out);  // after the delay, "[A" is typed text
    EXPECT_EQ(show(out), show({ch(key::Esc), ch('['), ch('A')}));
}

TEST(KeyDecoder, ResetDropsWhatIsHeldBack)
{
    KeyDecoder d;
    std::vector<DecodedKey> out;
    d.feed("\x1b[1", out);
    // Without the reset, the tilde below would complete "\x1b[1~" and give Home instead of a typed
    // character.
    d.reset();
    EXPECT_FALSE(d.pending());
    d.feed("~", out);
    d.timeout(out);
    EXPECT_EQ(show(out), show({ch('~')}));
}

TEST(KeyDecoder, Latin1TerminalGivesCodePageBytes)
{
    EXPECT_EQ(show(decode("\xe9\xb0"
                          "a",
                          false)),
              show({ch(0x82), ch(0xF8), ch('a')}));
    EXPECT_EQ(show(decode("\x85\xa4", false)), show({}));  // C1 control; currency sign has no byte
    EXPECT_EQ(show(decode("\x1b[A", false)), show({ext(key::Up)}));
}

}  // namespace
