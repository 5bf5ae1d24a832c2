// Terminal bytes per refresh: a menu move on the main screen against a full repaint, counted on a
// pseudo-terminal of our own with ncurses on its slave side.
//
//   bench_terminal_bytes            measure (colour and monochrome), print the figures
//   bench_terminal_bytes --hold     draw the screen on this terminal; Left/Right move the highlight,
//                                   every key shows its code, b rings the bell, q quits. For looking
//                                   at it, and for the end-to-end tests of the terminal.
//   bench_terminal_bytes --hold --mono
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/terminal_backend.hpp"
#include "platform/terminal_session.hpp"
#include "pty_counter.hpp"

using platform::console;

namespace {

// Columns are 1-based screen columns, and hot_col is the column of the letter to emphasise, not an
// offset into the label: "Setup" starts at 19, so 22 is its "u".
struct MenuEntry {
    const char* label;
    int col;
    int hot_col;
    const char* help;
};
const MenuEntry kMenu[8] = {
    {"COMport", 2, 2, "Set the COM port and baudrate for use with the TAVO network"},
    {"Search", 11, 11, "Search for the installed modules in the TAVO network"},
    {"Setup", 19, 22, "Configure a selected module for range, format, address, alarm value, etc."},
    {"Run", 26, 26, "Display Input/output data for selected modules"},
    {"Calibrate", 31, 33, "Calibrate a selected module"},
    {"Terminal", 42, 42, "ASCII Command/Response communication with modules"},
    {"File", 52, 52, "Log module information to disk or printer"},
    {"Quit", 58, 58, "Quit the utility program"},
};
// Runs parallel to kMenu: kHot[i] is written over column hot_col, so it has to equal the label's
// character at hot_col - col. For "Calibrate" that is 33 - 31 = 2, the "l". Changing a label or
// its columns means changing this string too.
const char kHot[] = "CSuRlTFQ";

bool Mono = false;

// Packs a text-mode attribute: background in bits 4 to 6, foreground in the low four bits, with
// bit 7 of fg let through. attr(14, 3, 1) gives 0x3E. In monochrome both colours are ignored and
// mono_flag alone picks between 0x0F and 0x70.
std::uint8_t attr(int fg, int bg, int mono_flag)
{
    if (Mono) return mono_flag ? 0x0F : 0x70;
    return std::uint8_t(((bg & 7) << 4) | (fg & 0x8F));
}

// Both corners are included and nothing is clipped, so callers must stay within columns 1 to 80
// and rows 1 to 25.
void fill(int l, int t, int r, int b, std::uint8_t a)
{
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) console().cell(x, y) = {' ', a};
}

// Cuts the string off after column 80 instead of wrapping. The cast keeps bytes such as 0xF8 as
// unsigned glyph codes.
void text(int x, int y, const char* s, std::uint8_t a)
{
    for (; *s && x <= 80; ++s, ++x) console().cell(x, y) = {std::uint8_t(*s), a};
}

// ch holds top left, top right, bottom left, bottom right, horizontal, vertical. The edge loops
// leave out the corners, which are already placed.
void frame(int l, int t, int r, int b, std::uint8_t a, const std::uint8_t (&ch)[6])
{
    console().cell(l, t) = {ch[0], a};
    console().cell(r, t) = {ch[1], a};
    console().cell(l, b) = {ch[2], a};
    console().cell(r, b) = {ch[3], a};
    for (int x = l + 1; x < r; ++x) console().cell(x, t) = console().cell(x, b) = {ch[4], a};
    for (int y = t + 1; y < b; ++y) console().cell(l, y) = console().cell(r, y) = {ch[5], a};
}

const std::uint8_t kDouble[6] = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
const std::uint8_t kSingle[6] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};

// The whole row is blanked first, or the tail of a longer previous help text would stay visible.
void help_line(const char* s)
{
    std::uint8_t a = attr(14, 3, 1);
    fill(1, 25, 80, 25, a);
    text(3, 25, s, a);
}

// Order matters here: plain labels, then the emphasised letters over them, then the selected label
// over both, so its highlight also covers its own letter. Redrawing every label is what removes
// the previous highlight. sel must be 0 to 7.
void draw_menu_bar(int sel)
{
    for (const MenuEntry& m : kMenu) text(m.col, 1, m.label, attr(0, 7, 0));
    for (int i = 0; i < 8; ++i) {
        char hot[2] = {kHot[i], 0};
        text(kMenu[i].hot_col, 1, hot, Mono ? 0x0F : attr(15, 7, 0));
    }
    text(kMenu[sel].col, 1, kMenu[sel].label, Mono ? 0x0F : attr(7, 0, 1));
    help_line(kMenu[sel].help);
}

// Paints from back to front, with each layer overwriting the one below. The menu labels and the
// help row are left to draw_menu_bar, which callers run afterwards.
void draw_main_screen()
{
    fill(1, 1, 80, 25, attr(1, 7, 0));
    fill(1, 23, 80, 24, attr(15, 0, 1));
    std::uint8_t work = attr(7, 1, 0);
    fill(2, 3, 79, 22, work);
    frame(2, 3, 79, 22, Mono ? 0x70 : work, kDouble);
    text(4, 4, "Address   Module   Range                 Format        Baud    Checksum", work);
    for (int x = 4; x <= 77; ++x) console().cell(x, 5) = {0xC4, work};
    // The literals are split after the degree sign because a hex escape takes every hex digit that
    // follows: "\xF8C" would be read as one oversized escape.
    const char* rows[] = {
        "  01      6811     Type J  -210 to 760 "
        "\xF8"
        "C  Engineering   9600    Disable",
        "  02      6813     RTD Pt100 -100 to 100 "
        "\xF8"
        "C Engineering 9600    Enable",
        "  1A      6821     +/-10 V               Hex           19200   Disable",
        "  2F      6853     Relay output          --            9600    Disable",
        "  7F      6880     Counter 100 kHz       --            38400   Disable",
        "  C0      7800     Base unit, 4 slots    --            115200  Enable",
        "  E4      6878     Strain gauge 10 k"
        "\xEA"
        "    Engineering   9600    Disable",
    };
    for (int i = 0; i < 7; ++i) text(4, 6 + i, rows[i], work);
    // The glyphs that matter, for a look: shades, blocks, frames, degree, omega, arrows.
    text(4, 18,
         "\xB0\xB1\xB2\xDB\xDC\xDF \xDA\xC4\xC2\xBF \xC9\xCD\xCB\xBB \xF8 \xEA \xE6 \xF1 \xFB"
         " \x18\x19\x1A\x1B \x10\x11 \x01\x02\x03\x7F",
         work);
    // A message box, white on red in a black single frame, with its black shadow.
    std::uint8_t boxa = attr(15, 4, 0);
    fill(46, 14, 74, 19, boxa);
    frame(46, 14, 74, 19, Mono ? 0x70 : attr(0, 4, 0), kSingle);
    text(48, 16, "Configuration failure", boxa);
    text(48, 18, "Press any key to continue", boxa);
    if (!Mono) {
        // The shadow lies one column right of and one row below the box. Masking with 0x8F clears
        // just the background bits, so the characters underneath stay readable: 0x17 becomes 0x07.
        // In monochrome 0x70 would become 0x00 and hide them, hence the test above.
        for (int x = 47; x <= 75; ++x) console().cell(x, 20).attr &= 0x8F;
        for (int y = 15; y <= 19; ++y) console().cell(75, y).attr &= 0x8F;
    }
    console().cell(77, 21) = {'*', std::uint8_t(attr(14, 1, 0) | 0x80)};  // a blinking cell
    std::uint8_t keys = attr(0, 7, 0);
    fill(1, 23, 80, 24, keys);
    text(3, 23, "<RIGHT/LEFT> menu select    <PGUP> previous page    <PGDN> next page   ", keys);
    text(3, 24, "<ENTER> confirm", keys);
    console().set_cursor_visible(false);
}

// Shows the codes of the last two keys on rows 20 and 21, as read_key would give them.
void show_key(int code)
{
    // -1 means no key has been shown yet, so the first key leaves the "Before" row alone.
    static int previous = -1;
    char line[32];
    if (previous >= 0) {
        std::snprintf(line, sizeof line, "Before: %-3d", previous);
        text(4, 20, line, attr(7, 1, 0));
    }
    // Padding to three places lets a short code wipe out a longer one: 97 after 203 leaves no
    // stray digit.
    std::snprintf(line, sizeof line, "Key: %-3d", code);
    text(4, 21, line, attr(7, 1, 0));
    previous = code;
}

int hold()
{
    std::string why;
    if (!platform::start_terminal(Mono, why)) {
        std::fprintf(stderr, "bench_terminal_bytes: %s\n", why.c_str());
        return 1;
    }
    // Taken again from the mode the console is really in, where anything but 3 counts as
    // monochrome. It must come before the drawing, since attr() reads Mono for each colour.
    Mono = console().text_mode() != 3;
    draw_main_screen();
    int sel = 2;
    draw_menu_bar(sel);
    for (;;) {
        int k = platform::keyboard().read_raw();
        // A zero byte announces an extended key whose code follows. Left comes as 0 then 75 and
        // becomes 203; Right comes as 0 then 77 and becomes 205.
        if (k == 0) k = 128 + platform::keyboard().read_raw();
        if (k == 'q') break;
        if (k == 'b') console().bell();
        // Adding 7 modulo 8 steps left without going negative: from 0 it wraps to 7.
        if (k == 203) sel = (sel + 7) % 8;
        if (k == 205) sel = (sel + 1) % 8;
        draw_menu_bar(sel);
        show_key(k);
    }
    // The terminal is given back before the farewell line is printed, so that the line goes to the
    // ordinary screen.
    platform::stop_terminal();
    std::printf("bench_terminal_bytes: quit\n");
    return 0;
}

// Counts three phases as differences of a running byte total. With totals of 3000, 13000 and
// 33000, the first draw is 3000, a move 10000 / 100 = 100 and a repaint 20000 / 10 = 2000. Returns
// false if the pseudo-terminal or the backend cannot be opened.
bool measure(bool mono)
{
    Mono = mono;
    bench::PtyCounter pty;
    if (!pty.open()) {
        std::perror("openpty");
        return false;
    }
    platform::TerminalBackend backend;
    std::string why;
    if (!backend.open(pty.name, mono, why, "xterm-256color")) {
        std::fprintf(stderr, "bench_terminal_bytes: %s\n", why.c_str());
        return false;
    }
    console().reset();
    console().set_backend(&backend);
    draw_main_screen();
    draw_menu_bar(2);
    console().flush();
    long start = pty.settled();

    constexpr int kMoves = 100;
    int sel = 2;
    // Flushing inside the loop makes each move an output of its own. A hundred moves make twelve
    // full rounds of the menu and four steps more, so the average covers short and long labels and
    // help texts.
    for (int i = 0; i < kMoves; ++i) {
        sel = (sel + 1) % 8;
        draw_menu_bar(sel);
        console().flush();
    }
    long moves = pty.settled() - start;

    constexpr int kRepaints = 10;
    for (int i = 0; i < kRepaints; ++i) {
        // The screen contents do not change in this loop, so each flush needs its own request to
        // repaint.
        backend.request_full_redraw();
        console().flush();
    }
    long repaints = pty.settled() - start - moves;

    // backend is a local object, so the console has to let go of it before this function returns.
    console().set_backend(nullptr);
    backend.shutdown();

    double per_move = double(moves) / kMoves, per_full = double(repaints) / kRepaints;
    std::printf(
        "%-6s %s: first draw %ld bytes; menu move %.1f bytes (%d moves); full repaint %.0f bytes;"
        " move / repaint = %.3f\n",
        mono ? "mono" : "colour", backend.utf8() ? "UTF-8" : "ASCII", start, per_move, kMoves, per_full,
        per_full > 0 ? per_move / per_full : 0.0);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bool want_hold = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--hold")) want_hold = true;
        else if (!std::strcmp(argv[i], "--mono")) Mono = true;
        else {
            std::fprintf(stderr, "usage: bench_terminal_bytes [--hold [--mono]]\n");
            return 2;
        }
    }
    if (want_hold) return hold();
    // The figures are for a UTF-8 xterm, whatever this process was started in.
    setenv("LC_ALL", "C.UTF-8", 1);
    // measure() sets Mono itself, so --mono without --hold changes nothing here. The monochrome
    // run is skipped if the colour run fails.
    bool ok = measure(false) && measure(true);
    return ok ? 0 : 1;
}
