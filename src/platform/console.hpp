#pragma once
// The 80 x 25 PC text screen as a grid of cells. Screen code writes only here; a back-end shows it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Cell {
    std::uint8_t ch = ' ';     // code page 437 byte
    std::uint8_t attr = 0x07;  // fg bits 0-3, bg bits 4-6, blink bit 7
    bool operator==(const Cell&) const = default;
};

// What shows the grid to a person (a terminal) or to nobody (tests).
class ConsoleBackend {
public:
    virtual ~ConsoleBackend() = default;
    // Bring the display up to date with the grid; send only what changed.
    virtual void present(const std::vector<Cell>& cells, int cursor_x, int cursor_y, bool cursor_visible) = 0;
    virtual void bell() = 0;
};

class Console {
public:
    static constexpr int kCols = 80;
    static constexpr int kRows = 25;

    Console();
    void reset();  // blank grid, attribute 0x07, full window, cursor at 1,1 and visible

    // Current attribute, used by every write.
    std::uint8_t attribute() const { return attr_; }
    void set_attribute(std::uint8_t a) { attr_ = a; }
    void text_colour(int c) { attr_ = std::uint8_t((attr_ & 0x70) | (c & 0x8F)); }
    void text_background(int c) { attr_ = std::uint8_t((attr_ & 0x8F) | ((c << 4) & 0x70)); }

    // Output window in absolute 1-based coordinates; positions below are relative to it.
    void window(int left, int top, int right, int bottom);
    void goto_xy(int x, int y);  // ignored when outside the window
    // Absolute 1-based placement, whatever the window (clamped to the screen): the field editors.
    void place_cursor(int x, int y)
    {
        cx_ = std::clamp(x, 1, kCols);
        cy_ = std::clamp(y, 1, kRows);
    }
    int where_x() const { return std::min(cx_, wr_) - wl_ + 1; }
    int where_y() const { return cy_ - wt_ + 1; }

    // Console output: CR, LF, BEL and BS act; every other byte is a glyph. Wraps at the window's
    // right edge and scrolls the window at its bottom.
    void put_char(std::uint8_t c);
    void put_text(std::string_view s);
    // Every byte a glyph, control bytes included (module replies never act on the screen).
    void put_glyphs(std::string_view s);
    void write_at(int x, int y, std::string_view s)
    {
        goto_xy(x, y);
        put_text(s);
    }

    void clear_screen();  // the window blank in the current attribute, cursor to its top left
    void clear_eol();     // from the cursor to the window's right edge
    void scroll_up(int lines = 1);

    // Cell-exact save and restore of an absolute rectangle (clipped to the screen).
    std::vector<Cell> save_rect(int left, int top, int right, int bottom) const;
    void restore_rect(int left, int top, int right, int bottom, const std::vector<Cell>& cells);

    void set_cursor_visible(bool v) { cursor_visible_ = v; }
    bool cursor_visible() const { return cursor_visible_; }
    void set_cursor_shape(int start, int end)
    {
        cursor_start_ = start;
        cursor_end_ = end;
    }
    int cursor_start() const { return cursor_start_; }
    int cursor_end() const { return cursor_end_; }

    void bell();
    int bell_count() const { return bells_; }

    // 3 for the 80-column colour mode, 2 for monochrome.
    int text_mode() const { return mode_; }
    void set_text_mode(int m) { mode_ = m; }

    // Absolute 1-based reads, for back-ends and tests.
    const Cell& cell(int x, int y) const { return cells_[std::size_t((y - 1) * kCols + (x - 1))]; }
    Cell& cell(int x, int y) { return cells_[std::size_t((y - 1) * kCols + (x - 1))]; }
    std::string text(int x, int y, int len) const;
    const std::vector<Cell>& cells() const { return cells_; }
    int cursor_abs_x() const { return std::min(cx_, wr_); }
    int cursor_abs_y() const { return cy_; }

    void set_backend(ConsoleBackend* b) { backend_ = b; }
    ConsoleBackend* backend() const { return backend_; }
    void flush();

private:
    void newline();
    void put_glyph(std::uint8_t c);
    std::vector<Cell> cells_;
    std::uint8_t attr_ = 0x07;
    int wl_ = 1, wt_ = 1, wr_ = kCols, wb_ = kRows;
    int cx_ = 1, cy_ = 1;
    bool cursor_visible_ = true;
    int cursor_start_ = 0x13, cursor_end_ = 0x14;
    int bells_ = 0;
    int mode_ = 3;
    ConsoleBackend* backend_ = nullptr;
};

Console& console();

}  // namespace platform
