/*
 * Puts a simulated clock, keyboard and recording backend in place of the program's own for the
 * length of a test, and checks what the console then shows. The checks read either the console's
 * live cells or a Frame recorded by the backend, and both go through the same cell, text and
 * colour helpers. Coordinates count from 1, column before row, except that row_text and
 * Frame::text take the row first. Failures are reported at the caller's line through Where and do
 * not stop the test.
 */
#include "screen/screen_fixture.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/no_answer_box.hpp"
#include "link/repeat.hpp"
#include "model/module_table.hpp"
#include "shell/toolkit.hpp"

namespace screen_test {

using platform::Cell;
using platform::Console;

namespace {

bool on_screen(int x, int y) { return x >= 1 && x <= Console::kCols && y >= 1 && y <= Console::kRows; }

const Cell& cell_of(const Cells& cells, int x, int y)
{
    // Static because the function returns a reference. A position outside the screen yields
    // character 0 and attribute 0, so a check running past the edge fails on a mismatch instead of
    // reading beyond the cells.
    static const Cell off_screen{0, 0};
    if (!on_screen(x, y)) return off_screen;
    // Cells lie row by row: (1, 2) is index kCols, the first cell after the whole of row 1.
    return cells[std::size_t((y - 1) * Console::kCols + (x - 1))];
}

std::string text_of(const Cells& cells, int y, int x1, int x2)
{
    std::string s;
    for (int x = x1; x <= x2; ++x) s.push_back(char(cell_of(cells, x, y).ch));
    return s;
}

// One character per cell, line drawing as ASCII, so the picture keeps its columns.
char picture(std::uint8_t c)
{
    if (c >= 32 && c < 127) return char(c);
    switch (c) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB: return '#';
    case 0xC4: return '-';
    case 0xCD: return '=';
    // The verticals must be picked out here, since 0xBA also lies in the default's range, where it
    // would turn into '+' like the corners and junctions.
    case 0xB3:
    case 0xBA: return '|';
    default: return (c >= 0xB4 && c <= 0xDA) ? '+' : '?';
    }
}

std::string dump(const Cells& cells)
{
    std::string out;
    char label[8];
    for (int y = 1; y <= Console::kRows; ++y) {
        std::snprintf(label, sizeof label, "%2d|", y);
        out += label;
        for (int x = 1; x <= Console::kCols; ++x) out.push_back(picture(cell_of(cells, x, y).ch));
        out += "|\n";
    }
    return out;
}

void check_text(const Cells& cells, int x, int y, std::string_view text, const Where& w)
{
    // The last column is inclusive, so an empty text gives an empty range and passes.
    const std::string got = text_of(cells, y, x, x + int(text.size()) - 1);
    if (got == text) return;
    ADD_FAILURE_AT(w.file_name(), int(w.line()))
        << "text at (" << x << ", " << y << ")\n  expected \"" << printable(text) << "\"\n       got \""
        << printable(got) << "\"\nscreen:\n"
        << dump(cells);
}

void check_colours(const Cells& cells, int x1, int x2, int y, int fg, int bg, const Where& w)
{
    for (int x = x1; x <= x2; ++x) {
        const std::uint8_t a = cell_of(cells, x, y).attr;
        // The low four bits are the foreground and bits 4 to 6 the background: 0x1F reads as 15 on
        // 1. Bit 7 is left out of the comparison, so 0x9F passes as the same colours.
        if ((a & 0x0F) == fg && ((a >> 4) & 0x07) == bg) continue;
        ADD_FAILURE_AT(w.file_name(), int(w.line()))
            << "colours of (" << x << ", " << y << ") in columns " << x1 << ".." << x2 << ": expected " << fg << " on "
            << bg << ", got " << (a & 0x0F) << " on " << ((a >> 4) & 0x07) << " (attribute 0x" << std::hex << int(a)
            << std::dec << ")\nrow " << y << ": \"" << printable(text_of(cells, y, 1, Console::kCols)) << "\"";
        // One report per call: the first wrong cell ends the check, and the message carries the
        // whole row.
        return;
    }
}

}  // namespace

std::string printable(std::string_view s)
{
    std::string out;
    char hex[8];
    // Unsigned, so that a byte such as 0xEA prints as \xEA and is not sign-extended to a negative
    // int.
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) {
            out.push_back(char(c));
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

const Cell& Frame::cell(int x, int y) const { return cell_of(cells, x, y); }
std::string Frame::text(int y, int x1, int x2) const { return text_of(cells, y, x1, x2); }

namespace {

// TAVO_FRAME_LOG=DIR: each test appends a hash of every frame it draws (a repeated frame once) to
// DIR/<test name>, so that a restructuring can show that no frame changed.
void log_frame(const Cells& cells, int cursor_x, int cursor_y, bool cursor_visible)
{
    // Read once per process; changing the variable later has no effect.
    static const char* dir = std::getenv("TAVO_FRAME_LOG");
    if (!dir || !*dir) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return;
    std::uint64_t h = 1469598103934665603ull;
    // Each byte is mixed into the running value before the multiplication, so the order of the
    // cells counts as well as their contents.
    auto mix = [&h](std::uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    for (const Cell& c : cells) {
        mix(c.ch);
        mix(c.attr);
    }
    mix(std::uint8_t(cursor_x));
    mix(std::uint8_t(cursor_y));
    mix(cursor_visible ? 1 : 0);
    static std::string last_test;
    static std::uint64_t last_hash = 0;
    std::string test = std::string(info->test_suite_name()) + "." + info->name();
    // Only a repeat directly after its twin is skipped; a picture that comes back after a
    // different one is logged again.
    if (test == last_test && h == last_hash) return;
    last_test = test;
    last_hash = h;
    // Done after last_test is stored, so the comparison above keeps using the unaltered name. A
    // slash left in would be taken as a directory in the path.
    for (char& c : test)
        if (c == '/') c = '_';
    // Append mode: a second run into the same directory adds to the earlier hashes.
    if (FILE* f = std::fopen((std::string(dir) + "/" + test).c_str(), "a")) {
        std::fprintf(f, "%016llx\n", static_cast<unsigned long long>(h));
        std::fclose(f);
    }
}

}  // namespace

void RecordingBackend::present(const Cells& cells, int cursor_x, int cursor_y, bool cursor_visible)
{
    log_frame(cells, cursor_x, cursor_y, cursor_visible);
    // Counts every frame, while the list below keeps only the latest kKept. Once frames have been
    // dropped, frames[0] is no longer the first one drawn.
    ++presented;
    frames.push_back(Frame{cells, cursor_x, cursor_y, cursor_visible});
    if (frames.size() > kKept) frames.pop_front();
}

// The initialisers save the current clock, keyboard, backend and screen mode before the body
// replaces them; the destructor needs these to put them back.
ScreenFixture::ScreenFixture(int text_mode)
    : old_clock_(&platform::clock()),
      old_keyboard_(&platform::keyboard()),
      old_backend_(platform::console().backend()),
      old_screen_mode_(Program.screen_mode)
{
    platform::set_clock(&clock);
    platform::set_keyboard(&keys);
    Console& con = platform::console();
    con.reset();
    con.set_cursor_shape(0x13, 0x14);
    con.set_backend(&backend);
    set_mode(text_mode);
    install_no_answer_box();  // as the program's screen mode has it
}

// Undoes the constructor, so that the globals do not keep pointing at the fixture's objects. The
// reporter and the abandon check are cleared, and the console goes to text mode 3, whatever was
// set before the test.
ScreenFixture::~ScreenFixture()
{
    Console& con = platform::console();
    con.set_backend(old_backend_);
    con.reset();
    con.set_text_mode(3);
    con.set_cursor_shape(0x13, 0x14);
    set_no_answer_reporter(nullptr);
    set_abandon_check({});
    Program.screen_mode = old_screen_mode_;
    platform::set_keyboard(old_keyboard_);
    platform::set_clock(old_clock_);
}

void ScreenFixture::set_mode(int text_mode)
{
    platform::console().set_text_mode(text_mode);
    // Any text mode other than 3 is recorded as screen mode 2.
    Program.screen_mode = text_mode == 3 ? 3 : 2;
}

std::string ScreenFixture::row_text(int y, int x1, int x2) const
{
    return text_of(platform::console().cells(), y, x1, x2);
}

std::uint8_t ScreenFixture::attr_at(int x, int y) const { return cell_of(platform::console().cells(), x, y).attr; }
std::uint8_t ScreenFixture::char_at(int x, int y) const { return cell_of(platform::console().cells(), x, y).ch; }
std::string ScreenFixture::screen_text() const { return dump(platform::console().cells()); }

// Fills the console with characters from '!' to 'z', never a space, so a cell that the code under
// test blanks can be told from one it left alone. Cell (1, 1) gets '!' + 10, which is '+', with
// attribute 0x14.
void ScreenFixture::paint_pattern()
{
    Console& con = platform::console();
    for (int y = 1; y <= Console::kRows; ++y)
        for (int x = 1; x <= Console::kCols; ++x)
            con.cell(x, y) = Cell{std::uint8_t('!' + (x * 3 + y * 7) % 90), std::uint8_t((x * 7 + y * 13) & 0xFF)};
}

// Returned by value, so later drawing does not alter it and it can serve as the expected side of
// expect_screen.
Cells ScreenFixture::snapshot() const { return platform::console().cells(); }

void ScreenFixture::expect_text(int x, int y, std::string_view text, Where w) const
{
    check_text(platform::console().cells(), x, y, text, w);
}

void ScreenFixture::expect_text(const Frame& f, int x, int y, std::string_view text, Where w) const
{
    check_text(f.cells, x, y, text, w);
}

void ScreenFixture::expect_colours(int x1, int x2, int y, int fg, int bg, Where w) const
{
    check_colours(platform::console().cells(), x1, x2, y, fg, bg, w);
}

void ScreenFixture::expect_colours(const Frame& f, int x1, int x2, int y, int fg, int bg, Where w) const
{
    check_colours(f.cells, x1, x2, y, fg, bg, w);
}

// Compares characters and whole attributes, bit 7 included, unlike the colour check. The expected
// cells must cover the full screen, as they are indexed without a size check.
void ScreenFixture::expect_screen(const Cells& expected, Where w) const
{
    const Cells& got = platform::console().cells();
    int shown = 0;
    std::string diffs;
    for (int y = 1; y <= Console::kRows; ++y)
        for (int x = 1; x <= Console::kCols; ++x) {
            const Cell& e = cell_of(expected, x, y);
            const Cell& g = cell_of(got, x, y);
            if (e == g) continue;
            // Counts every differing cell but describes only the first ten, so the total in the
            // message stays true.
            if (++shown <= 10) {
                char line[96];
                std::snprintf(line, sizeof line, "  (%d, %d): expected 0x%02X/0x%02X, got 0x%02X/0x%02X\n", x, y, e.ch,
                              e.attr, g.ch, g.attr);
                diffs += line;
            }
        }
    if (shown == 0) return;
    ADD_FAILURE_AT(w.file_name(), int(w.line())) << shown << " cells differ (character/attribute):\n"
                                                 << diffs << "screen:\n"
                                                 << dump(got);
}

const Frame& ScreenFixture::last_frame(Where w) const
{
    // Gives the caller a valid blank frame to go on with, as the failure does not end the test.
    static const Frame none{Cells(std::size_t(Console::kCols * Console::kRows), Cell{}), 1, 1, false};
    if (backend.frames.empty()) {
        ADD_FAILURE_AT(w.file_name(), int(w.line())) << "the screen was never flushed";
        return none;
    }
    return backend.frames.back();
}

}  // namespace screen_test
