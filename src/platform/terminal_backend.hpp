#pragma once
// The console shown on a real terminal through ncursesw. The terminal is opened by its path
// (normally /dev/tty), so standard output and error stay free for messages.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.hpp"

struct screen;  // ncurses' SCREEN

namespace platform {

class TerminalBackend final : public ConsoleBackend {
public:
    TerminalBackend() = default;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;
    ~TerminalBackend() override { shutdown(); }

    // Starts curses on the terminal at `tty_path` in raw mode. `term_type` null: $TERM. Registers
    // its restore steps (shutdown, and a signal-safe reset of the terminal). False with a reason in
    // `why` when the terminal cannot be opened or its type is unknown.
    bool open(const char* tty_path, bool mono, std::string& why, const char* term_type = nullptr);
    // Ends curses and gives the terminal back as it was found. Safe to call twice.
    void shutdown();
    bool is_open() const { return screen_ != nullptr; }

    void present(const std::vector<Cell>& cells, int cursor_x, int cursor_y, bool cursor_visible) override;
    void bell() override;

    // Colours in use: the terminal has them and --mono was not asked. The start-up's text mode
    // follows this (3 colour, 2 monochrome).
    bool colour_capable() const { return colour_; }
    bool utf8() const { return utf8_; }
    // A second descriptor on the same terminal, non-blocking, for the keyboard.
    int input_fd() const { return in_fd_; }

    // The terminal may have a new size (SIGWINCH): take it and draw everything again.
    void handle_resize();
    // The terminal is too small: the request for a larger window is up instead of the screen.
    bool hidden() const { return screen_ != nullptr && small_; }
    // The next present sends every cell.
    void request_full_redraw() { full_ = true; }

    static constexpr int kCols = Console::kCols;
    static constexpr int kRows = Console::kRows;

private:
    // The steps of open, in its order; fail_open undoes open_streams.
    bool open_streams(const char* tty_path, std::string& why);
    bool fail_open(std::string reason, std::string& why);
    bool start_curses(const char* term, std::string& why);
    void set_key_modes();
    void choose_colours(bool mono);
    void choose_glyphs();
    void reset_screen_state();
    void arm_restore();

    void draw();
    void put_cell(int index);
    void show_size_request();
    void attributes_of(std::uint8_t attr, unsigned& curses_attr, short& pair);
    short pair_for(int fg, int bg);
    void build_reset_string();

    screen* screen_ = nullptr;
    std::FILE* out_fp_ = nullptr;
    std::FILE* in_fp_ = nullptr;
    int out_fd_ = -1;
    int in_fd_ = -1;
    bool colour_ = false;
    bool bright_direct_ = false;  // 16 foreground colours; else bright ones through bold
    bool utf8_ = false;
    wchar_t glyph_[256] = {};
    short pair_[16 * 8] = {};  // -1 until first used
    short next_pair_ = 1;
    bool default_pair_for_grey_ = false;
    std::vector<Cell> want_, shown_;
    int cursor_x_ = 1, cursor_y_ = 1;
    bool cursor_visible_ = false;
    int cursor_state_ = -1;  // what curs_set last got
    bool full_ = true;
    bool small_ = false;
    bool request_shown_ = false;
    int safe_id_ = 0, shutdown_id_ = 0;
};

}  // namespace platform
