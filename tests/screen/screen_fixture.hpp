#pragma once
// Screen tests: the headless console on a virtual clock with scripted keys. A test names a cell
// range and its text or colours. Everything installed is put back when the test ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "screen/box_numbers.hpp"

namespace screen_test {

using Cells = std::vector<platform::Cell>;
using Where = std::source_location;

// The screen as one flush presented it: what the user saw while the program waited for a key.
struct Frame {
    Cells cells;
    int cursor_x = 1, cursor_y = 1;
    bool cursor_visible = false;

    const platform::Cell& cell(int x, int y) const;
    std::string text(int y, int x1, int x2) const;
    std::uint8_t attr(int x, int y) const { return cell(x, y).attr; }
};

// Keeps the most recent frames the console presented (every read_key and key test flushes).
class RecordingBackend final : public platform::ConsoleBackend {
public:
    static constexpr std::size_t kKept = 256;
    void present(const Cells& cells, int cursor_x, int cursor_y, bool cursor_visible) override;
    void bell() override { ++bells; }

    std::deque<Frame> frames;
    std::size_t presented = 0;  // all flushes, kept or not
    int bells = 0;
};

// Printable form of a code page 437 text (bytes above 126 and controls as \xNN).
std::string printable(std::string_view s);

class ScreenFixture {
public:
    // text_mode: 3 colour, 2 monochrome; sets the console's mode and Program.screen_mode alike.
    explicit ScreenFixture(int text_mode = 3);
    ~ScreenFixture();
    ScreenFixture(const ScreenFixture&) = delete;
    ScreenFixture& operator=(const ScreenFixture&) = delete;

    void set_mode(int text_mode);

    // Keys pressed while the program waits (type-ahead goes to keys.push_typeahead).
    void press(int key_code) { keys.push(key_code); }
    void press(std::initializer_list<int> key_codes)
    {
        for (int k : key_codes) keys.push(k);
    }
    void type(const char* text) { keys.push_text(text); }

    // The live grid.
    std::string row_text(int y, int x1, int x2) const;
    std::uint8_t attr_at(int x, int y) const;
    std::uint8_t char_at(int x, int y) const;
    int fg_at(int x, int y) const { return attr_at(x, y) & 0x0F; }
    int bg_at(int x, int y) const { return (attr_at(x, y) >> 4) & 0x07; }
    std::string screen_text() const;  // all 25 rows, numbered, for failure messages

    // Fills every cell with its own character and attribute, so a save/restore that misses or
    // moves a cell shows.
    void paint_pattern();
    Cells snapshot() const;

    void expect_text(int x, int y, std::string_view text, Where w = Where::current()) const;
    void expect_text(const Frame& f, int x, int y, std::string_view text, Where w = Where::current()) const;
    // Every cell x1..x2 of row y in foreground fg on background bg (blink not looked at).
    void expect_colours(int x1, int x2, int y, int fg, int bg, Where w = Where::current()) const;
    void expect_colours(const Frame& f, int x1, int x2, int y, int fg, int bg, Where w = Where::current()) const;
    // Cell-exact comparison of the whole grid with a snapshot.
    void expect_screen(const Cells& expected, Where w = Where::current()) const;

    // The frame of the last flush; fails the test when nothing was flushed.
    const Frame& last_frame(Where w = Where::current()) const;

    platform::VirtualClock clock;
    platform::ScriptedKeys keys;
    RecordingBackend backend;

private:
    platform::Clock* old_clock_;
    platform::KeySource* old_keyboard_;
    platform::ConsoleBackend* old_backend_;
    int old_screen_mode_;
};

// Colour screen.
class ScreenTest : public ::testing::Test, public ScreenFixture {};

// Monochrome screen.
class MonoScreenTest : public ::testing::Test, public ScreenFixture {
protected:
    MonoScreenTest() : ScreenFixture(2) {}
};

// Run once per text mode; each file derives its own suite and instantiates it:
//   class MyTest : public screen_test::ScreenModeTest {};
//   TEST_P(MyTest, ...) { ... colour() ... }
//   INSTANTIATE_TEST_SUITE_P(Modes, MyTest, ::testing::Values(3, 2));
class ScreenModeTest : public ::testing::TestWithParam<int>, public ScreenFixture {
protected:
    ScreenModeTest() : ScreenFixture(GetParam()) {}
    bool colour() const { return GetParam() == 3; }
};

}  // namespace screen_test
