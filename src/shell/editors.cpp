/*
 * Reads keys and runs the one-line field editors. A text editor edits a private copy of the
 * caller's buffer in one shared loop, and a small rule function per editor maps a key to an
 * action, so editors differ mainly in their rules and limits. Keys pass through a common reader
 * that removes any refusal message and answers F1 with help while a topic is set. A key taken by
 * key_pressed during that search is parked in Pending; take_key hands it on, while read_key and
 * discard_keys drop it.
 */
#include "shell/editors.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "shell/help.hpp"
#include "shell/refusal.hpp"
#include "shell/toolkit.hpp"

namespace {

void show_text(std::string_view text, int x, int y, int width)
{
    std::string shown(text);
    // Padding wipes out what a longer text left behind. A text longer than the width is not cut
    // and runs on past the field.
    if (int(shown.size()) < width) shown.append(std::size_t(width) - shown.size(), ' ');
    put_at(x, y, shown.c_str());
}

// What a key does in a text editor.
enum class Act { Store, Erase, Ignore, Accept, Leave, Cancel };
struct Action {
    Act act;
    int code = 0;  // the editor's result for Accept and Leave
};
using KeyRule = Action (*)(int key);

// Checks single characters, not the form of the number: "1-2." can be typed, so the caller has to
// parse and check the accepted text.
bool number_char(int k) { return k == '+' || k == '-' || k == '.' || (k >= '0' && k <= '9'); }

// A character key the user can see typed (a letter, a blank, a sign).
bool typed_character(int k) { return k >= 0x20 && k <= 0x7E; }

void refuse_past_limit(int limit)
{
    char reason[64];
    std::snprintf(reason, sizeof reason, "At most %d characters in this field", limit);
    say_refusal(reason, 0);  // the keys are ignored as before, without a bell: the reason is what is new
}

// The loop every text editor shares; `limit` caps the characters kept, `width` is the field shown.
// `refused` names what the field does not take, for a character the rule ignores (null: no reason).
int run_text_editor(char* text, int x, int y, int width, int limit, KeyRule rule, const char* refused = nullptr)
{
    // Editing happens on a copy, so the caller's buffer changes on Accept alone; Leave and Cancel
    // keep the old text.
    platform::Console& con = platform::console();
    cursor_on();
    std::string work(text ? text : "");
    // Backspace sets this too, which turns replacing into editing: from "10.0000", Backspace and
    // then 5 gives "10.0005", while 5 as the first key gives "5".
    bool typed = false;
    show_text(work, x, y, width);
    for (;;) {
        // The cursor stands behind the last character, as text is added and removed at the end
        // only.
        con.place_cursor(x + int(work.size()), y);
        const int key = read_key();
        const Action a = rule(key);
        switch (a.act) {
        case Act::Store:
            // The first character typed replaces the old value.
            if (!typed) work.clear();
            typed = true;
            if (int(work.size()) < limit) work.push_back(char(key));
            else refuse_past_limit(limit);
            show_text(work, x, y, width);
            break;
        case Act::Erase:
            typed = true;
            if (!work.empty()) work.pop_back();
            show_text(work, x, y, width);
            break;
        case Act::Ignore:
            if (refused && typed_character(key)) say_refusal(refused, 0);
            break;
        case Act::Accept:
            // The extra byte is the terminating null. The copy can grow no further than the limit,
            // or than the old text if that was longer, which is why the buffer needs limit + 1
            // bytes.
            if (text) std::memcpy(text, work.c_str(), work.size() + 1);
            show_text(work, x, y, width);
            cursor_off();
            return a.code;
        // Leaves with the rule's code but without writing back: what was typed is dropped, and the
        // screen still shows it until the caller redraws.
        case Act::Leave: cursor_off(); return a.code;
        case Act::Cancel: cursor_off(); return -1;
        }
    }
}

// Enter and Down both accept with 1 and Up accepts with 0, so a page of fields can use the result
// as a direction. A caller that tests for 1 treats Up as not confirmed.
Action number_text_rule(int k)
{
    if (number_char(k)) return {Act::Store};
    switch (k) {
    case key::Backspace: return {Act::Erase};
    case key::Enter:
    case key::Down: return {Act::Accept, 1};
    case key::Up: return {Act::Accept, 0};
    case key::Esc: return {Act::Cancel};
    default: return {Act::Ignore};
    }
}

// Takes the same characters as number_text_rule, but the arrow keys do nothing here and Enter is
// the one way to accept.
Action signed_text_rule(int k)
{
    if (number_char(k)) return {Act::Store};
    switch (k) {
    case key::Backspace: return {Act::Erase};
    case key::Enter: return {Act::Accept, 1};
    case key::Esc: return {Act::Cancel};
    default: return {Act::Ignore};
    }
}

Action free_text_rule(int k)
{
    switch (k) {
    case key::Backspace: return {Act::Erase};
    case key::Enter: return {Act::Accept, 1};
    case key::Esc: return {Act::Cancel};
    default: return {Act::Store};
    }
}

// Up and Down are caught before the default, which would otherwise store their codes as
// characters.
Action text_rule(int k)
{
    switch (k) {
    case key::Backspace: return {Act::Erase};
    case key::Enter: return {Act::Accept, 1};
    case key::Esc: return {Act::Cancel};
    case key::Up:
    case key::Down: return {Act::Ignore};
    default: return {Act::Store};
    }
}

// Tab and F10 leave with their own codes, 3 and 2, so the caller can tell them from the accepting
// keys; the text typed so far is not written back.
Action text_field_rule(int k)
{
    switch (k) {
    case key::Backspace: return {Act::Erase};
    case key::Tab: return {Act::Leave, 3};
    case key::F10: return {Act::Leave, 2};
    case key::Enter:
    case key::Down: return {Act::Accept, 1};
    case key::Up: return {Act::Accept, 0};
    case key::Esc: return {Act::Cancel};
    default: return {Act::Store};
    }
}

Action command_line_rule(int k)
{
    switch (k) {
    case key::Backspace: return {Act::Erase};
    case key::Tab: return {Act::Leave, 3};
    case key::Enter:
    case key::Down: return {Act::Accept, 1};
    case key::Up: return {Act::Accept, 0};
    case key::Esc: return {Act::Cancel};
    default: return {Act::Store};
    }
}

constexpr int kTextLimit = 30;
constexpr const char* kNumberOnly = "A number only: digits, + - and .";
constexpr int kCommandLimit = 35;

// Caps the kept characters at the field's width and at the buffer size callers provide: width 13
// keeps 13, width 40 keeps 30, and a negative width keeps none.
int width_limit(int width) { return std::clamp(width, 0, kTextLimit); }

bool digit(int k) { return k >= '0' && k <= '9'; }

// Decimal value of the field, 0 when empty; a value past 32 bits stops at the limit.
int field_value(const std::string& s)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::int64_t v = 0;
    for (; i < s.size() && digit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        // Checked after each digit, so the 64-bit sum cannot overflow however long the text is:
        // "9999999999" ends as 2147483647.
        if (v > std::int64_t(std::numeric_limits<std::int32_t>::max())) {
            v = std::numeric_limits<std::int32_t>::max();
            break;
        }
    }
    return int(negative ? -v : v);
}

}  // namespace

namespace {

KeyCode read_coded(platform::KeySource& kb)
{
    const int c = kb.read_raw();
    // An extended key arrives as a 0 followed by its scan code, so two reads are needed. F1 has
    // scan code 59 and becomes 187, clear of the plain ASCII characters.
    if (c != 0) return c & 0xFF;
    return (128 + kb.read_raw()) & 0xFF;
}

}  // namespace

namespace {

// A key that key_pressed() took to look for F1: the next take_key() returns it.
int Pending = -1;

// Without a topic F1 is no help key and goes to the screen like any other.
bool opens_help(KeyCode k) { return k == key::F1 && help_topic() != HelpScreen::none; }

// The next key for the screen: a reason on the help line goes as it arrives; F1 under a topic shows
// the help and the wait goes on.
KeyCode screen_key(platform::KeySource& kb)
{
    for (;;) {
        const KeyCode k = read_coded(kb);
        // Comes after the blocking read, so a refusal stays readable until the user presses
        // something.
        end_refusal();
        if (!opens_help(k)) return k;
        show_help(help_topic());
        platform::console().flush();
    }
}

}  // namespace

KeyCode take_key()
{
    platform::console().flush();
    // The parked key was pressed before anything still in the keyboard source, so it has to be
    // returned first to keep the order.
    if (Pending >= 0) {
        const KeyCode k = Pending;
        Pending = -1;
        return k;
    }
    return screen_key(platform::keyboard());
}

KeyCode read_key()
{
    platform::console().flush();
    platform::KeySource& kb = platform::keyboard();
    // Keys hit before this wait are thrown away, so they cannot answer a question that has only
    // now appeared. Use take_key where they must count.
    kb.discard_typeahead();
    Pending = -1;  // found waiting before this wait: type-ahead too
    return screen_key(kb);
}

void discard_keys()
{
    Pending = -1;
    platform::keyboard().discard_typeahead();
}

void wait_for_key(std::int64_t nanos)
{
    // A parked key has already left the keyboard source; without this test the wait would run its
    // full time although a key is there.
    if (Pending >= 0) return;
    auto& clk = platform::clock();
    // The wait is given as an absolute time on the clock, not as a duration.
    platform::keyboard().wait_key(clk.now() + nanos);
}

bool key_pressed()
{
    platform::console().flush();
    if (Pending >= 0) return true;
    platform::KeySource& kb = platform::keyboard();
    // Without a topic the key stays where it is, for the screen to read as it always did.
    while (help_topic() != HelpScreen::none && kb.key_waiting()) {
        // Recognising F1 means taking the key out of its source. Any other key found this way is
        // parked for take_key; F1 is used up by the help, and the loop then looks for the next
        // key.
        const KeyCode k = read_coded(kb);
        end_refusal();
        if (!opens_help(k)) {
            Pending = k;
            return true;
        }
        show_help(help_topic());
        platform::console().flush();
    }
    // Reached with no topic set or with nothing waiting. In the first case the key is reported but
    // left unread.
    return kb.key_waiting();
}

void cursor_on()
{
    platform::Console& con = platform::console();
    // The shape is a pair of first and last scan lines in the character cell, so it depends on the
    // screen mode's cell height.
    if (Program.screen_mode == 2) con.set_cursor_shape(0x0A, 0x0C);
    else con.set_cursor_shape(0x13, 0x14);
    con.set_cursor_visible(true);
}

void cursor_off()
{
    platform::Console& con = platform::console();
    // Sets a start line with bit 5 on, the PC's code for no cursor, besides switching visibility
    // off.
    con.set_cursor_shape(0x20, 0x00);
    con.set_cursor_visible(false);
}

int format_integer(int value, char* text, int* length_out)
{
    // The longest result, "-2147483648", has 11 characters and fills the 12 bytes with its null.
    const int n = std::snprintf(text, 12, "%d", value);
    if (length_out) *length_out = n;
    return n;
}

void show_field(char* text, int x, int y, int width) { show_text(text ? text : "", x, y, width); }

// Has its own loop on raw keys, since an extended key has to be examined by its scan code before
// it is ignored. Unlike the text editors it does not discard type-ahead. As in them, the first
// digit replaces the old value and Backspace keeps it for editing.
int edit_integer(int value, int x, int y, int width)
{
    platform::Console& con = platform::console();
    platform::KeySource& kb = platform::keyboard();
    cursor_on();
    char buffer[24];
    format_integer(value, buffer, nullptr);
    const std::size_t limit = std::size_t(std::max(width, 0));
    std::string work(buffer);
    // A value too wide for the field loses its last digits: 12345 in a width of 3 starts as 123,
    // and Enter then returns 123.
    if (work.size() > limit) work.resize(limit);
    bool typed = false;
    show_text(work, x, y, width);
    for (;;) {
        con.place_cursor(x + int(work.size()), y);
        con.flush();
        int k = kb.read_raw();
        end_refusal();
        if (k == 0) {
            // An extended key: only a scan code that reads as a digit counts.
            k = kb.read_raw();
            // The scan code is raised by 128 to match the coding of key::F1. After the help, the
            // loop starts again and puts the cursor back.
            if (opens_help(128 + k)) {
                show_help(help_topic());
                continue;
            }
            if (!digit(k)) continue;
        }
        if (digit(k)) {
            if (!typed) work.clear();
            typed = true;
            if (work.size() < limit) work.push_back(char(k));
            else refuse_past_limit(int(limit));
            show_text(work, x, y, width);
        } else if (k == key::Backspace) {
            typed = true;
            if (!work.empty()) work.pop_back();
            show_text(work, x, y, width);
        } else if (k == key::Enter) {
            show_text(work, x, y, width);
            cursor_off();
            return field_value(work);
        } else if (k == key::Esc) {
            cursor_off();
            return -1;
        } else if (typed_character(k)) {
            say_refusal("Digits only in this field", 0);
        }
    }
}

int edit_number_text(char* text, int x, int y, int width)
{
    return run_text_editor(text, x, y, width, width_limit(width), number_text_rule, kNumberOnly);
}

int edit_signed_text(char* text, int x, int y, int width)
{
    return run_text_editor(text, x, y, width, width_limit(width), signed_text_rule, kNumberOnly);
}

int edit_free_text(char* text, int x, int y, int width)
{
    return run_text_editor(text, x, y, width, width_limit(width), free_text_rule);
}

// Shows a 20-cell field but keeps up to 30 characters, so longer text runs on to the right; leave
// those cells free.
int edit_text(char* text, int x, int y) { return run_text_editor(text, x, y, 20, kTextLimit, text_rule); }

int edit_text_field(char* text, int x, int y) { return run_text_editor(text, x, y, 20, kTextLimit, text_field_rule); }

int edit_command_line(char* text, int x, int y)
{
    // Replaces the help line before the editor starts; it is not put back here on return.
    show_help_line("Transmit / Recieve ASCII string ");
    return run_text_editor(text, x, y, 35, kCommandLimit, command_line_rule);
}
