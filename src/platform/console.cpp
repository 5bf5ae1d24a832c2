/*
 * Keeps the text screen as a grid of cells and moves a cursor through a window on it. put_char
 * acts on control bytes and passes the rest to put_glyph, which writes the cell; the display sees
 * the grid only at flush, while bell goes to the back-end at once. The cursor and window edges are
 * absolute, and cx_ may stand at wr_ + 1 while a wrap is pending, which code that uses the cursor
 * must allow for.
 */
#include "platform/console.hpp"

#include <algorithm>

namespace platform {

Console::Console() { reset(); }

// The back-end, the cursor shape and the text mode survive a reset.
void Console::reset()
{
    cells_.assign(std::size_t(kCols * kRows), Cell{});
    attr_ = 0x07;
    wl_ = 1, wt_ = 1, wr_ = kCols, wb_ = kRows;
    cx_ = 1, cy_ = 1;
    cursor_visible_ = true;
    bells_ = 0;
}

void Console::window(int left, int top, int right, int bottom)
{
    // A window that is inverted or leaves the screen is ignored, because the loops over the window
    // index cells without a check.
    if (left < 1 || top < 1 || right > kCols || bottom > kRows || left > right || top > bottom) return;
    wl_ = left, wt_ = top, wr_ = right, wb_ = bottom;
    cx_ = wl_, cy_ = wt_;
}

void Console::goto_xy(int x, int y)
{
    int ax = wl_ + x - 1, ay = wt_ + y - 1;
    if (x < 1 || y < 1 || ax > wr_ || ay > wb_) return;
    cx_ = ax, cy_ = ay;
}

void Console::scroll_up(int lines)
{
    for (int n = 0; n < lines; ++n) {
        // Rows are copied from the top down, so each is read before it is overwritten.
        for (int y = wt_; y < wb_; ++y)
            for (int x = wl_; x <= wr_; ++x) cell(x, y) = cell(x, y + 1);
        for (int x = wl_; x <= wr_; ++x) cell(x, wb_) = Cell{' ', attr_};
    }
}

void Console::newline()
{
    if (cy_ < wb_) ++cy_;
    else scroll_up();
}

void Console::put_char(std::uint8_t c)
{
    switch (c) {
    case '\r': cx_ = wl_; return;
    case '\n':
        // After a full row the line feed takes over the pending wrap, giving one new line instead
        // of two.
        if (cx_ > wr_) cx_ = wl_;
        newline();
        return;
    case 7: bell(); return;
    case 8:
        // From a pending wrap in the full window, 81 becomes 80, the last cell written.
        if (cx_ > wl_) --cx_;
        if (cx_ > wr_) cx_ = wr_;
        return;
    default: break;
    }
    put_glyph(c);
}

void Console::put_glyph(std::uint8_t c)
{
    // The wrap after the window's last column waits for the next byte, so that writing the
    // bottom-right cell does not scroll the window.
    if (cx_ > wr_) {
        cx_ = wl_;
        newline();
    }
    cell(cx_, cy_) = Cell{c, attr_};
    ++cx_;
}

void Console::put_text(std::string_view s)
{
    for (char c : s) put_char(std::uint8_t(c));
}

void Console::put_glyphs(std::string_view s)
{
    for (char ch : s) put_glyph(std::uint8_t(ch));
}

void Console::clear_screen()
{
    for (int y = wt_; y <= wb_; ++y)
        for (int x = wl_; x <= wr_; ++x) cell(x, y) = Cell{' ', attr_};
    cx_ = wl_, cy_ = wt_;
}

void Console::clear_eol()
{
    // With a wrap pending nothing lies to the right, and the last cell keeps its glyph.
    if (cx_ > wr_) return;
    for (int x = cx_; x <= wr_; ++x) cell(x, cy_) = Cell{' ', attr_};
}

std::vector<Cell> Console::save_rect(int left, int top, int right, int bottom) const
{
    std::vector<Cell> out;
    // Positions off the screen are saved as blanks, so the cells keep the order and number
    // restore_rect counts by.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            out.push_back((x >= 1 && x <= kCols && y >= 1 && y <= kRows) ? cell(x, y) : Cell{});
    return out;
}

void Console::restore_rect(int left, int top, int right, int bottom, const std::vector<Cell>& cells)
{
    std::size_t i = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x, ++i)
            if (i < cells.size() && x >= 1 && x <= kCols && y >= 1 && y <= kRows) cell(x, y) = cells[i];
}

std::string Console::text(int x, int y, int len) const
{
    std::string s;
    for (int i = 0; i < len && x + i <= kCols; ++i) s.push_back(char(cell(x + i, y).ch));
    return s;
}

void Console::bell()
{
    ++bells_;
    if (backend_) backend_->bell();
}

void Console::flush()
{
    // A cursor waiting to wrap is shown on the window's last column.
    if (backend_) backend_->present(cells_, std::min(cx_, wr_), cy_, cursor_visible_);
}

Console& console()
{
    static Console c;
    return c;
}

}  // namespace platform
