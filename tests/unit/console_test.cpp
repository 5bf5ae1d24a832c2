// The console window's edges: its last row, its last column, and what a scroll leaves there.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.hpp"

namespace {

using platform::Console;

// Absolute screen coordinates, counted from 1 with both ends included: the window 10, 5, 30, 9 has
// 30 - 10 + 1 = 21 columns and 9 - 5 + 1 = 5 rows.
struct Window {
    const char* what;
    int left, top, right, bottom;
};
const Window kWindows[] = {
    {"whole screen", 1, 1, Console::kCols, Console::kRows},
    {"inner window", 10, 5, 30, 9},
    {"one row", 3, 12, 40, 12},
};

// Pads to six characters for one- and two-digit rows ("row9  ", "row10 "), so a six-character read
// compares the whole label and the cursor is left in column 7.
std::string label(int y) { return y < 10 ? "row" + std::to_string(y) + "  " : "row" + std::to_string(y) + " "; }

// Takes y as an absolute screen row, unlike goto_xy, which counts from the window's own corner.
std::string row(const Console& c, int y, const Window& w) { return c.text(w.left, y, w.right - w.left + 1); }

TEST(ConsoleWindow, NewlineOnTheLastRowScrollsAndKeepsTheCursorThere)
{
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.what);
        Console c;
        c.window(w.left, w.top, w.right, w.bottom);
        const int rows = w.bottom - w.top + 1;
        for (int y = 1; y <= rows; ++y) {
            c.goto_xy(1, y);
            c.put_text(label(y));
        }
        c.goto_xy(7, rows);
        c.put_char('\n');
        EXPECT_EQ(c.where_y(), rows);
        EXPECT_EQ(c.cursor_abs_y(), w.bottom);
        EXPECT_EQ(c.where_x(), 7);  // a line feed alone keeps the column
        // After one scroll row 1 shows label 2, and so on up to the row above the last. The
        // one-row window has nothing to compare here: its only line scrolled out.
        for (int y = 1; y < rows; ++y) EXPECT_EQ(c.text(w.left, w.top + y - 1, 6), label(y + 1));
        EXPECT_EQ(row(c, w.bottom, w), std::string(std::size_t(w.right - w.left + 1), ' '));
        // The carriage return brings the cursor back from column 7 to 1, and the line feed scrolls
        // a second time, so "next" starts at the left edge of the same row.
        c.put_text("\r\nnext");
        EXPECT_EQ(c.where_y(), rows);
        EXPECT_EQ(c.text(w.left, w.bottom, 4), "next");
        if (w.top > 1) {
            EXPECT_EQ(c.cell(w.left, w.top - 1).ch, ' ');  // nothing above the window moved in
        }
    }
}

TEST(ConsoleWindow, GotoReachesTheLastColumnAndRowAndNoFurther)
{
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.what);
        Console c;
        c.window(w.left, w.top, w.right, w.bottom);
        const int cols = w.right - w.left + 1, rows = w.bottom - w.top + 1;
        c.goto_xy(cols, rows);
        EXPECT_EQ(c.where_x(), cols);
        EXPECT_EQ(c.where_y(), rows);
        EXPECT_EQ(c.cursor_abs_x(), w.right);
        EXPECT_EQ(c.cursor_abs_y(), w.bottom);
        c.put_char('Z');
        EXPECT_EQ(c.cell(w.right, w.bottom).ch, 'Z');
        // Writing the bottom-right cell does not scroll: the wrap waits for the next byte.
        EXPECT_EQ(c.cell(w.right - 1, w.bottom).ch, ' ');
        // Starting from the corner tells an ignored move from a clamped one: in the inner window,
        // clamping column 22 would leave the cursor in column 21, not 1.
        c.goto_xy(1, 1);
        c.goto_xy(cols + 1, 1);  // outside: ignored
        EXPECT_EQ(c.where_x(), 1);
        c.goto_xy(1, rows + 1);
        EXPECT_EQ(c.where_y(), 1);
    }
}

TEST(ConsoleWindow, ScrollBlanksTheWholeNewLastLine)
{
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.what);
        Console c;
        c.window(w.left, w.top, w.right, w.bottom);
        const int cols = w.right - w.left + 1, rows = w.bottom - w.top + 1;
        const std::string full(std::size_t(cols), 'X');
        // Filling the last column leaves a wrap waiting. In the first case the carriage return
        // must cancel it, or the line would scroll twice; in the second the wrap itself makes the
        // scroll before "a" is written. Both must end with the same picture.
        for (const char* next : {"\r\nab", "ab"}) {  // a new line, or the wrap of the full line
            SCOPED_TRACE(next[0] == '\r' ? "CR LF" : "wrap");
            c.clear_screen();
            c.goto_xy(1, rows);
            c.set_attribute(0x1F);
            c.put_text(full);
            // The attribute changes between the fill and the scroll, so the blank corner cell
            // shows which of the two it was cleared with.
            c.set_attribute(0x4E);
            c.put_text(next);
            EXPECT_EQ(row(c, w.bottom, w), "ab" + std::string(std::size_t(cols - 2), ' '));
            EXPECT_EQ(c.cell(w.right, w.bottom).ch, ' ');
            EXPECT_EQ(c.cell(w.right, w.bottom).attr, 0x4E);  // blanked in the attribute of the scroll
            // Finding the full line directly above proves that there was exactly one scroll. A
            // one-row window has no place to keep it.
            if (rows > 1) {
                EXPECT_EQ(row(c, w.bottom - 1, w), full);
            }
            if (w.right < Console::kCols) {
                EXPECT_EQ(c.cell(w.right + 1, w.bottom).ch, ' ');
            }
        }
    }
}

}  // namespace
