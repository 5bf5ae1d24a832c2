#include "platform/terminal_backend.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/cp437.hpp"
#include "platform/exit_guard.hpp"
#include "platform/key_decoder.hpp"
#include "platform/printable.hpp"

// Last: its macros (move, erase, timeout, ...) must not reach the headers above.
#include <curses.h>

namespace platform {

namespace {

// PC colour order (1 blue, 4 red) to curses order (1 red, 4 blue).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// What a signal handler needs to give the terminal back: plain data, written before it is used.
// The reset string has two buffers so that a resize can rebuild one while a signal reads the other.
struct SafeRestore {
    volatile std::sig_atomic_t fd = -1;
    termios saved{};
    char reset[2][256] = {};
    volatile std::sig_atomic_t len[2] = {0, 0};
    volatile std::sig_atomic_t current = 0;
};
SafeRestore safe;

void safe_restore_terminal()
{
    int fd = safe.fd;
    if (fd < 0) return;
    int k = safe.current;
    const char* p = safe.reset[k];
    std::size_t left = std::size_t(safe.len[k]);
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= std::size_t(n);
    }
    tcsetattr(fd, TCSANOW, &safe.saved);
}

// A string capability of the terminal, null when it has none.
const char* cap(const char* name)
{
    const char* s = tigetstr(name);
    return (s && s != reinterpret_cast<const char*>(-1)) ? s : nullptr;
}

void append_cap(std::string& s, const char* name)
{
    if (const char* c = cap(name)) s += c;
}

}  // namespace

bool TerminalBackend::open(const char* tty_path, bool mono, std::string& why, const char* term_type)
{
    if (screen_) {
        why = "the terminal is already open";
        return false;
    }
    // The signal-safe restore holds one terminal only.
    if (safe.fd >= 0) {
        why = "another terminal is already open";
        return false;
    }
    const char* term = term_type ? term_type : std::getenv("TERM");
    if (!term || !*term) {
        why = "TERM is not set: the terminal type is unknown";
        return false;
    }
    if (!open_streams(tty_path, why)) return false;
    // Only the character type follows the user's locale: numbers and dates in every text the
    // program writes (to modules, files and the screen) stay in the C locale.
    std::setlocale(LC_CTYPE, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!start_curses(term, why)) return false;
    set_key_modes();
    choose_colours(mono);
    choose_glyphs();
    reset_screen_state();
    arm_restore();
    return true;
}

// The terminal's descriptors and the streams curses writes and reads; on failure none is left open.
bool TerminalBackend::open_streams(const char* tty_path, std::string& why)
{
    out_fd_ = ::open(tty_path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (out_fd_ < 0) {
        why = "cannot open the terminal " + printable(tty_path) + ": " + std::strerror(errno);
        return false;
    }
    if (!isatty(out_fd_) || tcgetattr(out_fd_, &safe.saved) != 0)
        return fail_open(printable(tty_path) + " is not a terminal", why);

    // Its own open file description, so that non-blocking reads leave curses' writes alone.
    in_fd_ = ::open(tty_path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (in_fd_ < 0)
        return fail_open("cannot read the terminal " + printable(tty_path) + ": " + std::strerror(errno), why);

    out_fp_ = fdopen(out_fd_, "w");
    int in_dup = out_fp_ ? dup(out_fd_) : -1;
    in_fp_ = in_dup >= 0 ? fdopen(in_dup, "r") : nullptr;
    if (!in_fp_) {
        if (in_dup >= 0) ::close(in_dup);
        return fail_open("cannot set up the terminal streams", why);
    }
    return true;
}

// Closes what open_streams opened; always false, with the reason in `why`.
bool TerminalBackend::fail_open(std::string reason, std::string& why)
{
    if (in_fd_ >= 0) ::close(in_fd_);
    if (in_fp_) std::fclose(in_fp_);
    if (out_fp_) std::fclose(out_fp_);
    else if (out_fd_ >= 0) ::close(out_fd_);
    in_fd_ = out_fd_ = -1;
    in_fp_ = out_fp_ = nullptr;
    why = reason;
    return false;
}

bool TerminalBackend::start_curses(const char* term, std::string& why)
{
    use_tioctl(TRUE);  // the size the terminal reports, not stale LINES/COLUMNS from the environment
    screen_ = newterm(term, out_fp_, in_fp_);
    if (!screen_) return fail_open(std::string("unknown terminal type \"") + term + "\"", why);
    set_term(screen_);
    // A terminal that cannot place its cursor would run the screens blind and take the shell's keys.
    if (!cap("cup")) {
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
        tcsetattr(out_fd_, TCSANOW, &safe.saved);
        return fail_open(std::string("the terminal type \"") + term +
                             "\" cannot place the cursor: a full-screen terminal is needed (TERM=xterm, for example)",
                         why);
    }
    return true;
}

// Every key to the program at once, unechoed, and curses' own mode taken as the program's.
void TerminalBackend::set_key_modes()
{
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    typeahead(-1);  // never cut an update short because a key is waiting
    scrollok(stdscr, FALSE);
    set_escdelay(kEscDelayMillis);
    // Ctrl+S, Ctrl+Q, Ctrl+V and Ctrl+O are keys here, not terminal controls.
    termios t{};
    if (tcgetattr(out_fd_, &t) == 0) {
        t.c_iflag &= tcflag_t(~(IXON | IXOFF));
        t.c_lflag &= tcflag_t(~IEXTEN);
        tcsetattr(out_fd_, TCSANOW, &t);
    }
    def_prog_mode();
}

void TerminalBackend::choose_colours(bool mono)
{
    colour_ = false;
    if (!mono && has_colors() && start_color() == OK && COLORS >= 8) colour_ = true;
    bright_direct_ = colour_ && COLORS >= 16 && COLOR_PAIRS > 16 * 8;
    for (short& p : pair_) p = -1;
    next_pair_ = 1;
    // Pair 0 is the terminal's default colours; give it to light grey on black only where the
    // terminal has too few pairs to spare.
    default_pair_for_grey_ = colour_ && COLOR_PAIRS - 1 < (bright_direct_ ? 16 : 8) * 8;
}

// A code page 437 character the terminal cannot show in one column is shown as its ASCII stand-in.
void TerminalBackend::choose_glyphs()
{
    for (int b = 0; b < 256; ++b) {
        wchar_t w = wchar_t(cp437_to_unicode(std::uint8_t(b)));
        if (!utf8_ || wcwidth(w) != 1) w = wchar_t(cp437_to_ascii(std::uint8_t(b)));
        glyph_[b] = w;
    }
}

// Nothing is taken as shown yet: the first present draws every cell.
void TerminalBackend::reset_screen_state()
{
    want_.assign(std::size_t(kCols * kRows), Cell{});
    shown_ = want_;
    cursor_state_ = -1;
    full_ = true;
    request_shown_ = false;
    small_ = LINES < kRows || COLS < kCols;
}

// From here on an exit or a signal gives the terminal back.
void TerminalBackend::arm_restore()
{
    build_reset_string();
    safe.fd = out_fd_;
    safe_id_ = add_restore(safe_restore_terminal, true);
    shutdown_id_ = add_restore([this] { shutdown(); }, false);
}

void TerminalBackend::shutdown()
{
    if (!screen_) return;
    // The signal-safe step stays armed until the terminal is back, so that a signal in between
    // still restores it.
    set_term(screen_);
    endwin();
    tcsetattr(out_fd_, TCSADRAIN, &safe.saved);
    safe.fd = -1;
    remove_restore(shutdown_id_);
    remove_restore(safe_id_);
    shutdown_id_ = safe_id_ = 0;
    delscreen(screen_);
    screen_ = nullptr;
    std::fclose(in_fp_);
    std::fclose(out_fp_);  // closes out_fd_
    ::close(in_fd_);
    in_fp_ = out_fp_ = nullptr;
    in_fd_ = out_fd_ = -1;
}

void TerminalBackend::build_reset_string()
{
    // CAN first: it cuts off any escape sequence curses was half-way through writing.
    std::string s = "\x18";
    append_cap(s, "sgr0");
    append_cap(s, "op");
    append_cap(s, "cnorm");
    if (const char* rmcup = cap("rmcup")) {
        s += rmcup;
    } else if (const char* cup = cap("cup")) {
        if (const char* at = tiparm(cup, LINES - 1, 0)) s += at;
        s += "\r\n";
    } else {
        s += "\r\n";
    }
    int next = 1 - safe.current;
    std::size_t n = std::min(s.size(), sizeof safe.reset[0]);
    std::memcpy(safe.reset[next], s.data(), n);
    safe.len[next] = std::sig_atomic_t(n);
    safe.current = next;
}

short TerminalBackend::pair_for(int fg, int bg)
{
    short& p = pair_[fg * 8 + bg];
    if (p >= 0) return p;
    if (default_pair_for_grey_ && fg == COLOR_WHITE && bg == COLOR_BLACK) return p = 0;
    if (next_pair_ >= COLOR_PAIRS) return 0;  // none left: the terminal's own colours
    init_pair(next_pair_, short(fg), short(bg));
    return p = next_pair_++;
}

void TerminalBackend::attributes_of(std::uint8_t attr, unsigned& a, short& pair)
{
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    a = (attr & 0x80) ? A_BLINK : A_NORMAL;
    pair = 0;
    if (colour_) {
        int cfg = kCursesColour[fg & 7];
        if (fg & 8) {
            if (bright_direct_) cfg += 8;
            else a |= A_BOLD;
        }
        pair = pair_for(cfg, kCursesColour[bg]);
        return;
    }
    // Monochrome: a light background is inverse video, a bright foreground on black is bold.
    if (bg != 0) a |= A_REVERSE;
    else if (fg & 8) a |= A_BOLD;
}

void TerminalBackend::put_cell(int i)
{
    const Cell& c = want_[std::size_t(i)];
    unsigned a = 0;
    short pair = 0;
    attributes_of(c.attr, a, pair);
    wchar_t w[2] = {glyph_[c.ch], 0};
    cchar_t cc;
    setcchar(&cc, w, attr_t(a), pair, nullptr);
    // The bottom-right cell reports an error (the cursor cannot wrap) but is written.
    mvadd_wch(i / kCols, i % kCols, &cc);
}

void TerminalBackend::show_size_request()
{
    set_term(screen_);
    if (cursor_state_ != 0) {
        curs_set(0);
        cursor_state_ = 0;
    }
    attrset(A_NORMAL);
    erase();
    // Broken into lines that fit, sizes kept whole, and centred.
    const std::string tokens[] = {
        "Please",   "enlarge", "the",
        "terminal", "to",      "at",
        "least",    "80 x 25", "(now " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")"};
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& word : tokens) {
        if (!line.empty() && int(line.size() + 1 + word.size()) > COLS) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    int top = (LINES - int(lines.size())) / 2;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        int y = top + int(k);
        if (y < 0 || y >= LINES) continue;
        int x = std::max(0, (COLS - int(lines[k].size())) / 2);
        mvaddnstr(y, x, lines[k].c_str(), COLS - x);
    }
    refresh();
    request_shown_ = true;
}

void TerminalBackend::draw()
{
    if (!screen_) return;
    set_term(screen_);
    if (small_) {
        if (!request_shown_) show_size_request();
        return;
    }
    bool changed = false;
    if (full_) {
        clearok(curscr, TRUE);
        attrset(A_NORMAL);
        erase();
    }
    for (int i = 0; i < kCols * kRows; ++i) {
        if (full_ || want_[std::size_t(i)] != shown_[std::size_t(i)]) {
            put_cell(i);
            changed = true;
        }
    }
    shown_ = want_;
    full_ = false;
    int state = cursor_visible_ ? 1 : 0;
    if (state != cursor_state_) {
        curs_set(state);
        cursor_state_ = state;
        changed = true;
    }
    if (getcury(stdscr) != cursor_y_ - 1 || getcurx(stdscr) != cursor_x_ - 1) changed = true;
    if (!changed) return;
    move(cursor_y_ - 1, cursor_x_ - 1);
    refresh();
}

void TerminalBackend::present(const std::vector<Cell>& cells, int cursor_x, int cursor_y, bool cursor_visible)
{
    if (!screen_ || cells.size() != want_.size()) return;
    want_ = cells;
    cursor_x_ = std::clamp(cursor_x, 1, kCols);
    cursor_y_ = std::clamp(cursor_y, 1, kRows);
    cursor_visible_ = cursor_visible;
    draw();
}

void TerminalBackend::bell()
{
    if (!screen_) return;
    set_term(screen_);
    beep();
}

void TerminalBackend::handle_resize()
{
    if (!screen_) return;
    set_term(screen_);
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
    small_ = LINES < kRows || COLS < kCols;
    request_shown_ = false;
    full_ = true;
    build_reset_string();
    draw();
}

}  // namespace platform
