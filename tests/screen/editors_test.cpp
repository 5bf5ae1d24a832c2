/*
 * Runs the console's text and integer editors on scripted keys and checks the returned code, the
 * caller's buffer and the cells left on screen. Six text editors share one table and one loop;
 * adapters give them a common signature. The fixture's key script, clock and recording backend
 * stand in for the keyboard, the time and the display, so keys are queued before the editor is
 * called and the frames recorded at its reads are examined afterwards. A read with no scripted key
 * left throws instead of waiting. The remaining tests cover the helpers around the editors: key
 * reading, cursor shape, number formatting and field drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "screen/screen_fixture.hpp"
#include "shell/editors.hpp"
#include "shell/toolkit.hpp"

using platform::console;
using screen_test::ScreenModeTest;
using screen_test::ScreenTest;

namespace {

constexpr int kX = 10, kY = 5;
constexpr std::uint8_t kFieldAttr = 0x1F;  // white on blue, set by the caller

using Editor = int (*)(char* text, int x, int y, int width);

int number_text(char* t, int x, int y, int w) { return edit_number_text(t, x, y, w); }
int signed_text(char* t, int x, int y, int w) { return edit_signed_text(t, x, y, w); }
int free_text(char* t, int x, int y, int w) { return edit_free_text(t, x, y, w); }
// These last three editors take no width, so the width in their rows is not passed on. It only
// tells the checks how far the field reaches and has to agree with the editor's own.
int text(char* t, int x, int y, int) { return edit_text(t, x, y); }
int text_field(char* t, int x, int y, int) { return edit_text_field(t, x, y); }
int command_line(char* t, int x, int y, int) { return edit_command_line(t, x, y); }

// Turns text into one key code per character and adds the closing keys: "12" with {Enter} gives
// '1', '2', Enter. Keep the text to plain ASCII, since a byte of 0x80 or more comes out negative
// where char is signed.
std::vector<int> chars(const std::string& s, std::vector<int> then)
{
    std::vector<int> out(s.begin(), s.end());
    out.insert(out.end(), then.begin(), then.end());
    return out;
}

// Text already longer than the width comes back uncut, which the row with 30 characters in a 20
// wide field relies on.
std::string padded(std::string s, std::size_t width)
{
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Longer than the 30 and 35 character limits, and with no character repeated, so a wrong cut shows
// which characters were lost.
const std::string k40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
const std::string k40digits = "1234567890123456789012345678901234567890";

struct EditorCase {
    const char* name;
    Editor editor;
    int width;  // display width (the fixed ones: 20, 20, 35)
    const char* initial;
    std::vector<int> keys;
    // Enter and Down give 1, Up 0, F10 2, Tab 3 and Esc -1, but only in the editors that end on
    // that key; others ignore it or store it as text.
    int result;
    std::string after;  // the caller's text afterwards
    // Differs from the caller's text when the edit is not copied back: after 'x' and Tab the field
    // shows "x" while the buffer still holds "abc".
    std::string shown;  // the field on screen afterwards, before padding
};

const std::vector<EditorCase>& editor_cases()
{
    using namespace key;
    // Bytes such as \xCB are stored key codes: Left is 203, which is 0xCB. An ignored key does not
    // count as the first one typed, so in a signed field 'x' and then '9' still replaces "1.5"
    // with "9".
    static const std::vector<EditorCase> cases = {
        // The first character typed replaces the value; Backspace first keeps it.
        {"number: typing replaces", number_text, 6, "12", {'5', Enter}, 1, "5", "5"},
        {"number: backspace then type", number_text, 6, "12", {Backspace, '5', Enter}, 1, "15", "15"},
        {"number: backspace past empty",
         number_text,
         6,
         "12",
         {Backspace, Backspace, Backspace, '4', Enter},
         1,
         "4",
         "4"},
        {"number: enter untouched", number_text, 6, "12", {Enter}, 1, "12", "12"},
        {"number: down accepts", number_text, 6, "12", {'3', Down}, 1, "3", "3"},
        {"number: up accepts with 0", number_text, 6, "12", {'7', Up}, 0, "7", "7"},
        {"number: esc keeps the caller's text", number_text, 6, "12", {'3', Esc}, -1, "12", "3"},
        {"number: other keys ignored, field kept",
         number_text,
         6,
         "12",
         {'a', Left, Space, Tab, F10, Enter},
         1,
         "12",
         "12"},
        {"number: width 8 limit, signs anywhere", number_text, 8, "", chars("-+.123456789", {Enter}), 1, "-+.12345",
         "-+.12345"},
        {"number: never more than 30", number_text, 40, "", chars(k40digits, {Enter}), 1, k40digits.substr(0, 30),
         k40digits.substr(0, 30)},
        {"signed: up and down ignored", signed_text, 6, "12", {Up, Down, Enter}, 1, "12", "12"},
        {"signed: sign and point", signed_text, 6, "1.5", {'-', '2', '.', '5', Enter}, 1, "-2.5", "-2.5"},
        {"signed: letters ignored, esc", signed_text, 6, "1.5", {'x', '9', Esc}, -1, "1.5", "9"},
        {"signed: width limit", signed_text, 3, "", {'1', '2', '3', '4', Enter}, 1, "123", "123"},
        {"free: extended keys stored",
         free_text,
         10,
         "",
         {'a', Left, Up, F10, Tab, Enter},
         1,
         "a\xCB\xC8\xC4\t",
         "a\xCB\xC8\xC4\t"},
        {"free: never more than 30", free_text, 40, "", chars(k40, {Enter}), 1, k40.substr(0, 30), k40.substr(0, 30)},
        {"free: esc", free_text, 10, "keep", {'x', Esc}, -1, "keep", "x"},
        {"text: up and down ignored", text, 20, "old", {'n', Up, Down, 'w', Enter}, 1, "nw", "nw"},
        {"text: extended keys stored", text, 20, "old", {Left, Tab, F10, Enter}, 1, "\xCB\t\xC4", "\xCB\t\xC4"},
        {"text: 30 characters in a 20 wide field", text, 20, "", chars(k40, {Enter}), 1, k40.substr(0, 30),
         k40.substr(0, 30)},
        {"text: esc", text, 20, "old", {'x', Esc}, -1, "old", "x"},
        {"field: tab does not copy back", text_field, 20, "abc", {'x', Tab}, 3, "abc", "x"},
        {"field: f10 does not copy back", text_field, 20, "abc", {'x', F10}, 2, "abc", "x"},
        {"field: down accepts", text_field, 20, "abc", {'x', Down}, 1, "x", "x"},
        {"field: up accepts with 0", text_field, 20, "abc", {'x', Up}, 0, "x", "x"},
        {"field: enter untouched", text_field, 20, "abc", {Enter}, 1, "abc", "abc"},
        {"field: extended keys stored",
         text_field,
         20,
         "",
         {Left, Right, PgUp, Enter},
         1,
         "\xCB\xCD\xC9",
         "\xCB\xCD\xC9"},
        {"field: never more than 30", text_field, 20, "", chars(k40, {Enter}), 1, k40.substr(0, 30), k40.substr(0, 30)},
        {"field: esc", text_field, 20, "abc", {'x', Esc}, -1, "abc", "x"},
        {"command: 35 characters", command_line, 35, "", chars(k40, {Enter}), 1, k40.substr(0, 35), k40.substr(0, 35)},
        {"command: f10 is a character", command_line, 35, "", {F10, Enter}, 1, "\xC4", "\xC4"},
        {"command: tab does not copy back", command_line, 35, "$012", {'x', Tab}, 3, "$012", "x"},
        {"command: up accepts with 0", command_line, 35, "$012", {Up}, 0, "$012", "$012"},
        {"command: down accepts", command_line, 35, "$012", {Backspace, '3', Down}, 1, "$013", "$013"},
        {"command: esc", command_line, 35, "$012", {'x', Esc}, -1, "$012", "x"},
    };
    return cases;
}

}  // namespace

TEST_F(ScreenTest, TextEditorsKeysLimitsAndResults)
{
    for (const auto& c : editor_cases()) {
        SCOPED_TRACE(c.name);
        // Clears the previous row's field, colours and cursor; the check of the cell after the
        // field needs a blank in 0x07 there.
        console().reset();
        keys.push(c.keys);
        char buffer[64];
        // The '#' filling marks the bytes the editor has no business touching. It has to come
        // before the copy of the initial text.
        std::memset(buffer, '#', sizeof buffer);
        std::strcpy(buffer, c.initial);
        console().set_attribute(kFieldAttr);
        EXPECT_EQ(c.editor(buffer, kX, kY, c.width), c.result);
        EXPECT_EQ(std::string(buffer), c.after);
        // The longer of the old and new text plus its terminator may have been written. With "12"
        // replaced by "5" that is 3 bytes, so '#' must remain from index 3 on.
        const std::size_t used = std::max(std::strlen(c.initial), c.after.size()) + 1;
        for (std::size_t i = used; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;  // nothing past the text
        const std::string shown = padded(c.shown, std::size_t(c.width));
        expect_text(kX, kY, shown);
        // Measured on the padded text rather than the width, so that 30 characters in a 20 wide
        // field are checked to their end. 15 on 1 is the caller's 0x1F split into foreground and
        // background.
        expect_colours(kX, kX + int(shown.size()) - 1, kY, 15, 1);
        EXPECT_EQ(char_at(kX + int(shown.size()), kY), ' ');
        EXPECT_EQ(attr_at(kX + int(shown.size()), kY), 0x07);  // the field stops at its width
        EXPECT_FALSE(console().cursor_visible());
        // A key left over would mean that the editor ended before the last key of the row.
        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_EQ(console().attribute(), kFieldAttr);
    }
}

TEST_F(ScreenTest, EditorShowsTheCursorAtTheEndOfTheTextWhileItRuns)
{
    char buffer[32] = "123";
    press({'9', '8', key::Backspace, key::Backspace, key::Enter});
    ASSERT_EQ(edit_number_text(buffer, 40, 12, 6), 1);
    // The column is 40 plus the text length before each of the five reads: "123" gives 43, '9'
    // replaces it and gives 41, '8' gives 42, and the two Backspaces give 41 and 40.
    const int expected_x[] = {43, 41, 42, 41, 40};
    ASSERT_EQ(backend.frames.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(backend.frames[i].cursor_x, expected_x[i]) << i;
        EXPECT_EQ(backend.frames[i].cursor_y, 12) << i;
        EXPECT_TRUE(backend.frames[i].cursor_visible) << i;
    }
    EXPECT_FALSE(console().cursor_visible());
    // An emptied field accepted with Enter is copied back as an empty string; the old "123" does
    // not return.
    EXPECT_STREQ(buffer, "");
}

TEST_F(ScreenTest, CursorAtColumn80StaysOnTheScreen)
{
    // Two characters from column 78 put the cursor at 78 + 2 = 80, the last column of the last
    // row, where a further step would leave the screen.
    char buffer[32] = "ab";
    press(key::Enter);
    ASSERT_EQ(edit_free_text(buffer, 78, 25, 3), 1);
    EXPECT_EQ(last_frame().cursor_x, 80);
    EXPECT_EQ(last_frame().cursor_y, 25);
    expect_text(78, 25, "ab ");
}

TEST_F(ScreenTest, EditorsUseAbsolutePositionsWhateverTheWindow)
{
    // The window's corner is not the screen's, so a field placed relative to the window would miss
    // column 3, row 8.
    console().window(3, 4, 56, 20);
    char buffer[32] = "";
    press({'h', 'i', key::Enter});
    ASSERT_EQ(edit_text_field(buffer, 3, 8), 1);
    expect_text(3, 8, padded("hi", 20));
    EXPECT_EQ(last_frame().cursor_x, 5);
    EXPECT_EQ(last_frame().cursor_y, 8);
}

TEST_F(ScreenTest, CommandLineWritesItsHelpLine)
{
    char buffer[40] = "";
    console().set_attribute(kFieldAttr);
    press(key::Esc);
    edit_command_line(buffer, 30, 10);
    // The frame recorded while the editor waits for Esc, not the screen after it has returned.
    const auto& shown = last_frame();
    expect_text(shown, 1, 25, padded("  Transmit / Recieve ASCII string ", 80));
    expect_colours(shown, 1, 80, 25, 14, 3);
    // Columns 30 to 64 are the field's 35 cells, still in the caller's colours although the help
    // line is drawn in its own.
    expect_colours(shown, 30, 64, 10, 15, 1);
}

// Runs once per display mode listed in the instantiation below, because the cursor's start and end
// lines depend on whether the mode has colour.
class CursorShapeTest : public ScreenModeTest {};

TEST_P(CursorShapeTest, OnAndOff)
{
    cursor_on();
    EXPECT_TRUE(console().cursor_visible());
    EXPECT_EQ(console().cursor_start(), colour() ? 0x13 : 0x0A);
    EXPECT_EQ(console().cursor_end(), colour() ? 0x14 : 0x0C);
    cursor_off();
    EXPECT_FALSE(console().cursor_visible());
    EXPECT_EQ(console().cursor_start(), 0x20);
}

INSTANTIATE_TEST_SUITE_P(Modes, CursorShapeTest, ::testing::Values(3, 2));

TEST_F(ScreenTest, ReadKeyDiscardsTypeAheadAndCodesExtendedKeys)
{
    // Type-ahead is already waiting when the read begins and gets dropped; a key given to press()
    // counts as typed during the wait.
    keys.push_typeahead('a');
    keys.push_typeahead(key::F1);
    press('b');
    const std::size_t flushes = backend.presented;
    EXPECT_EQ(read_key(), 'b');
    EXPECT_GT(backend.presented, flushes);  // what was drawn is shown before the wait

    struct Case {
        int pressed;
        int code;
    };
    // Extended keys are returned as 128 plus the scan code, so Up, scan code 72, is 200. Esc,
    // Enter, Backspace and Tab keep their ASCII codes. The literal numbers pin these values
    // independently of the key constants.
    const Case cases[] = {{key::F10, 196},   {key::Up, 200},      {key::PgUp, 201}, {key::Left, 203},
                          {key::Right, 205}, {key::Down, 208},    {key::PgDn, 209}, {key::Esc, 27},
                          {key::Enter, 13},  {key::Backspace, 8}, {key::Tab, 9}};
    for (const auto& c : cases) {
        press(c.pressed);
        EXPECT_EQ(read_key(), c.code);
    }

    // A key typed before an editor starts is lost to it.
    keys.push_typeahead('z');
    press({'q', key::Enter});
    char buffer[32] = "old";
    EXPECT_EQ(edit_text(buffer, 1, 1), 1);
    EXPECT_STREQ(buffer, "q");
    // The script is used up here, so 'z' was really discarded and not merely postponed.
    EXPECT_THROW(read_key(), platform::KeyScriptExhausted);
}

TEST_F(ScreenTest, TakeKeyKeepsTheKeyThatWaits)
{
    // Unlike read_key, take_key does not empty the queue first: it returns the waiting PgDn and
    // leaves 'x' for discard_keys to drop.
    keys.push_typeahead(key::PgDn);
    keys.push_typeahead('x');
    ASSERT_TRUE(key_pressed());
    EXPECT_EQ(take_key(), key::PgDn);
    discard_keys();
    EXPECT_FALSE(key_pressed());
}

TEST_F(ScreenTest, KeyPressedNeverBlocksOrConsumes)
{
    EXPECT_FALSE(key_pressed());
    // Due 5 ms into the simulated time; until the clock gets there the key does not count as
    // pressed.
    keys.push_at(5'000'000, 'k');
    EXPECT_FALSE(key_pressed());
    clock.advance(5'000'000);
    const std::size_t flushes = backend.presented;
    // Asked twice, since a check that consumed the key would answer false the second time.
    EXPECT_TRUE(key_pressed());
    EXPECT_TRUE(key_pressed());
    // Asking also shows what has been drawn, so a loop that merely polls for a key still updates
    // the display.
    EXPECT_GT(backend.presented, flushes);
    EXPECT_EQ(read_key(), 'k');
    EXPECT_FALSE(key_pressed());
}

TEST_F(ScreenTest, EditIntegerKeysAndValues)
{
    using namespace key;
    struct Case {
        const char* name;
        int value, width;
        std::vector<int> keys;
        int result;
        const char* shown;
    };
    // The result is the number itself, or -1 after Esc. It is read from the field's text even when
    // nothing was typed: 12345 in 3 columns returns 123, and an empty field 0. Digits are
    // recognised with the 128 removed, so 128 + '5' enters a 5, while Enter, Esc and Backspace act
    // only on their full codes.
    const Case cases[] = {
        {"typing replaces", 12, 5, {'5', Enter}, 5, "5"},
        {"backspace then type", 12, 5, {Backspace, '5', Enter}, 15, "15"},
        {"enter untouched", 12, 5, {Enter}, 12, "12"},
        {"empty field is 0", 7, 3, {Backspace, Enter}, 0, ""},
        {"esc", 12, 5, {'3', Esc}, -1, "3"},
        {"extended keys and non-digits ignored", 12, 5, {Left, Up, F10, PgDn, 'a', '-', Tab, Enter}, 12, "12"},
        {"scan code that reads as a digit counts", 12, 5, {128 + '5', Enter}, 5, "5"},
        {"scan codes of Esc, Enter, Backspace do not act",
         12,
         5,
         {128 + Esc, 128 + Enter, 128 + Backspace, Enter},
         12,
         "12"},
        {"width limit", 1, 3, {'1', '2', '3', '4', Enter}, 123, "123"},
        {"value cut to the width", 12345, 3, {Enter}, 123, "123"},
        {"negative value kept", -5, 4, {Enter}, -5, "-5"},
        {"no 16-bit wrap", 0, 5, {'6', '5', '5', '3', '5', Enter}, 65535, "65535"},
        {"zero typed", 40, 3, {'0', Enter}, 0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        console().reset();
        keys.push(c.keys);
        console().set_attribute(kFieldAttr);
        EXPECT_EQ(edit_integer(c.value, kX, kY, c.width), c.result);
        expect_text(kX, kY, padded(c.shown, std::size_t(c.width)));
        expect_colours(kX, kX + c.width - 1, kY, 15, 1);
        EXPECT_FALSE(console().cursor_visible());
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

TEST_F(ScreenTest, EditIntegerFlushesBeforeEachRead)
{
    press({'4', '2', key::Enter});
    ASSERT_EQ(edit_integer(0, 20, 7, 4), 42);
    // Three reads, three frames: the old value, then the field after '4' and after '2'. Enter ends
    // the edit without another frame.
    ASSERT_EQ(backend.frames.size(), 3u);
    expect_text(backend.frames[0], 20, 7, "0   ");
    expect_text(backend.frames[1], 20, 7, "4   ");
    expect_text(backend.frames[2], 20, 7, "42  ");
    EXPECT_EQ(backend.frames[2].cursor_x, 22);
    EXPECT_TRUE(backend.frames[2].cursor_visible);
}

TEST_F(ScreenTest, FormatAndShowField)
{
    char text[16];
    int length = 0;
    // The length counts the minus sign, and is both returned and stored through the pointer, which
    // may be null as in the call for 0.
    EXPECT_EQ(format_integer(-1234, text, &length), 5);
    EXPECT_EQ(length, 5);
    EXPECT_STREQ(text, "-1234");
    EXPECT_EQ(format_integer(0, text, nullptr), 1);

    console().set_attribute(0x4E);
    char shortText[] = "ab";
    show_field(shortText, 5, 3, 6);
    expect_text(5, 3, "ab    ");
    expect_colours(5, 10, 3, 14, 4);
    EXPECT_STREQ(shortText, "ab");  // the caller's buffer is not padded
    char longText[] = "abcdefgh";
    show_field(longText, 5, 3, 4);
    // The width is a minimum for padding, not a limit: all 8 characters appear although 4 were
    // asked for.
    expect_text(5, 3, "abcdefgh");
}
