/*
 * Checks what the screen back-end sends to a terminal by running it on a pty and reading the bytes
 * at the far end. A test opens the back-end with a terminal type, locale and size, writes cells
 * into the console and flushes; the console passes its changes on, and the pty hands over what was
 * sent since the last look. Tests then search those bytes directly or turn them into characters
 * with their colours through a small escape-sequence parser. The locale is process-wide, so it is
 * put back after each test.
 */
#include "platform/terminal_backend.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>

#include "unit/pty_pair.hpp"

using platform::Cell;
using platform::Console;
using platform::TerminalBackend;

namespace {

// The back-end on a pty of the given size, showing a console of its own, in a chosen locale.
struct Terminal : ::testing::Test {
    std::unique_ptr<PtyPair> pty;
    TerminalBackend backend;
    Console screen;
    std::string why;

    bool open(const char* term = "xterm-256color", bool mono = false, const char* locale = "C.UTF-8", int cols = 80,
              int rows = 25)
    {
        pty = std::make_unique<PtyPair>(cols, rows);
        if (!pty->ok()) return false;
        setenv("LC_ALL", locale, 1);
        // The locale must be in the environment by now: with "C" the back-end falls back to ASCII.
        // The console is attached only on success, so a failed open does not attach it.
        bool ok = backend.open(pty->name, mono, why, term);
        if (ok) screen.set_backend(&backend);
        return ok;
    }
    // Reading the output also uses it up, so each call returns only what was sent since the
    // previous one.
    std::string flush()
    {
        screen.flush();
        return pty->output();
    }
    // The environment and LC_CTYPE belong to the whole process, so a test that chose "C" or UTF-8
    // must not pass its choice on to the next one.
    void TearDown() override
    {
        backend.shutdown();
        unsetenv("LC_ALL");
        std::setlocale(LC_CTYPE, "C");
    }
};

bool has(const std::string& out, const std::string& what) { return out.find(what) != std::string::npos; }

// What a terminal would show: the ASCII characters written and the rendition each was written in.
struct Pen {
    int fg = -1, bg = -1;  // -1: the terminal's default
    bool bold = false, blink = false, reverse = false;
};
struct Shown {
    char ch;
    Pen pen;
};

// Keeps one pen that SGR sequences change and copies it beside each printable ASCII character.
// Cursor moves are skipped, so the result is in the order of writing, not by position, and the
// bytes of UTF-8 glyphs are dropped. For example ESC[1;34mA gives 'A' in bold with foreground 4.
std::vector<Shown> rendered(const std::string& out)
{
    std::vector<Shown> shown;
    Pen pen;
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c == 0x1b && i + 1 < out.size() && out[i + 1] == '[') {
            std::size_t j = i + 2;
            while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7e)) ++j;
            if (j < out.size() && out[j] == 'm') {
                std::vector<int> ps;
                std::string body = out.substr(i + 2, j - i - 2);
                std::size_t k = 0;
                // The body is run at least once, so the bare ESC[m gives the single parameter 0, a
                // full reset.
                do {
                    std::size_t e = body.find(';', k);
                    std::string p = body.substr(k, e == std::string::npos ? std::string::npos : e - k);
                    ps.push_back(p.empty() ? 0 : std::atoi(p.c_str()));
                    k = e == std::string::npos ? std::string::npos : e + 1;
                } while (k != std::string::npos);
                for (std::size_t n = 0; n < ps.size(); ++n) {
                    int p = ps[n];
                    if (p == 0) pen = Pen{};
                    else if (p == 1) pen.bold = true;
                    else if (p == 5) pen.blink = true;
                    else if (p == 7) pen.reverse = true;
                    else if (p == 22) pen.bold = false;
                    else if (p == 25) pen.blink = false;
                    else if (p == 27) pen.reverse = false;
                    else if (p >= 30 && p <= 37) pen.fg = p - 30;
                    else if (p == 39) pen.fg = -1;
                    else if (p >= 40 && p <= 47) pen.bg = p - 40;
                    else if (p == 49) pen.bg = -1;
                    else if (p >= 90 && p <= 97) pen.fg = p - 90 + 8;
                    else if (p >= 100 && p <= 107) pen.bg = p - 100 + 8;
                    else if ((p == 38 || p == 48) && n + 2 < ps.size() && ps[n + 1] == 5) {
                        (p == 38 ? pen.fg : pen.bg) = ps[n + 2];
                        // Steps over the 5 and the colour number: in 38;5;11 the 5 would otherwise
                        // be taken for blink.
                        n += 2;
                    }
                }
            }
            i = j;
        } else if (c == 0x1b && i + 2 < out.size() && (out[i + 1] == '(' || out[i + 1] == ')')) {
            i += 2;
        } else if (c == 0x1b) {
            ++i;
        } else if (c >= 0x20 && c < 0x7f) {
            shown.push_back({char(c), pen});
        }
    }
    return shown;
}

// Curses colour numbers of the PC colours 0..7.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Writes a cell of every colour attribute 0..127 and returns how each came out.
std::vector<Pen> every_colour(Console& screen, const std::function<std::string()>& flush)
{
    // Attribute 79 lands in column 80 of row 1 and attribute 80 in column 1 of row 2. Bit 7,
    // blink, stays clear throughout.
    for (int a = 0; a < 128; ++a) screen.cell(1 + a % 80, 1 + a / 80) = Cell{'#', std::uint8_t(a)};
    std::vector<Pen> pens;
    // Indexing the pens by attribute relies on the back-end writing cells row by row from the
    // left.
    for (const Shown& s : rendered(flush()))
        if (s.ch == '#') pens.push_back(s.pen);
    return pens;
}

TEST_F(Terminal, SendsOnlyWhatChanged)
{
    ASSERT_TRUE(open()) << why;
    screen.set_attribute(0x1F);
    screen.write_at(1, 1, "\xC9\xCD\xBB FIRST");
    std::string first = flush();
    EXPECT_TRUE(has(first, "\u2554\u2550\u2557 FIRST"));

    screen.cell(40, 12) = Cell{'X', 0x1F};
    std::string change = flush();
    EXPECT_TRUE(has(change, "X"));
    EXPECT_FALSE(has(change, "FIRST"));
    EXPECT_LT(change.size(), 80u);  // cursor moves, colours and one glyph

    EXPECT_EQ(flush(), "");  // nothing changed, nothing sent

    backend.request_full_redraw();
    std::string full = flush();
    EXPECT_TRUE(has(full, "FIRST"));
    EXPECT_TRUE(has(full, "X"));
}

TEST_F(Terminal, CursorIsPlacedAndSwitched)
{
    ASSERT_TRUE(open()) << why;
    screen.set_cursor_visible(false);
    std::string out = flush();
    EXPECT_TRUE(has(out, "\x1b[?25l")) << out;

    // The column comes first here but the terminal's sequence has the row first, so (10, 5) is
    // sent as 5;10.
    screen.goto_xy(10, 5);
    screen.set_cursor_visible(true);
    out = flush();
    EXPECT_TRUE(has(out, "\x1b[?25h")) << out;
    EXPECT_TRUE(std::string_view(out).ends_with("\x1b[5;10H")) << out;  // placed last

    screen.goto_xy(11, 5);
    out = flush();
    EXPECT_FALSE(has(out, "25h")) << out;  // already on
    EXPECT_FALSE(out.empty());             // but moved
}

// Bytes from a module are glyphs on the screen, never controls for the terminal.
TEST_F(Terminal, ControlBytesShowAsTheirPictures)
{
    ASSERT_TRUE(open()) << why;
    // The length is given because the fifth byte is NUL, which would otherwise end the string
    // early. NUL shows as a blank.
    screen.put_glyphs(std::string("\x1b\x07\x0d\x0a\x00\x7f", 6));
    std::string out = flush();
    EXPECT_TRUE(has(out, "\u2190\u2022\u266A\u25D9 \u2302")) << out;
    EXPECT_FALSE(has(out, "\x07"));

    screen.bell();
    EXPECT_TRUE(has(pty->output(), "\x07"));
}

TEST_F(Terminal, AsciiStandInsOutsideUtf8)
{
    ASSERT_TRUE(open("xterm-256color", false, "C")) << why;
    EXPECT_FALSE(backend.utf8());
    screen.write_at(1, 1, "\xC9\xCD\xBB\xB3\xC4\xB0\xF8\xEA");
    EXPECT_TRUE(has(flush(), "+=+|-#oO"));
}

// PC colour order is not curses order: blue is 1 on the PC and 4 for the terminal.
TEST_F(Terminal, EveryColourInPcOrderWithBrightForegrounds)
{
    ASSERT_TRUE(open()) << why;
    EXPECT_TRUE(backend.colour_capable());
    std::vector<Pen> pens = every_colour(screen, [this] { return flush(); });
    ASSERT_EQ(pens.size(), 128u);
    for (int a = 0; a < 128; ++a) {
        // Bit 3 adds 8 to the translated colour. Attribute 0x1E has low bits 6, which map to 3, so
        // its foreground is 11; its background 1 maps to 4.
        EXPECT_EQ(pens[a].fg, kTerminalColour[a & 7] + (a & 8)) << "attribute " << a;
        EXPECT_EQ(pens[a].bg, kTerminalColour[(a >> 4) & 7]) << "attribute " << a;
        EXPECT_FALSE(pens[a].bold || pens[a].blink || pens[a].reverse) << "attribute " << a;
    }
    screen.cell(1, 1) = Cell{'#', 0x9E};  // blinking yellow on blue
    std::vector<Shown> s = rendered(flush());
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0].pen.blink);
    EXPECT_EQ(s[0].pen.fg, 11);
    EXPECT_EQ(s[0].pen.bg, 4);
}

// 64 pairs hold every combination of 8 foregrounds and 8 backgrounds; brightness is bold.
TEST_F(Terminal, EightColourTerminalGetsBrightThroughBold)
{
    ASSERT_TRUE(open("xterm")) << why;
    EXPECT_TRUE(backend.colour_capable());
    std::vector<Pen> pens = every_colour(screen, [this] { return flush(); });
    ASSERT_EQ(pens.size(), 128u);
    for (int a = 0; a < 128; ++a) {
        EXPECT_EQ(pens[a].fg, kTerminalColour[a & 7]) << "attribute " << a;
        EXPECT_EQ(pens[a].bg, kTerminalColour[(a >> 4) & 7]) << "attribute " << a;
        // The foreground stays within 0..7 here, so attribute 0x0E must come out as colour 3 with
        // bold, not as colour 11.
        EXPECT_EQ(pens[a].bold, (a & 8) != 0) << "attribute " << a;
    }
}

// The terminal type has colours, but the mono argument overrides it. With no colours sent, reverse
// has to carry a light background and bold a bright foreground.
TEST_F(Terminal, MonochromeShowsLightBackgroundsInverse)
{
    ASSERT_TRUE(open("xterm-256color", true)) << why;
    EXPECT_FALSE(backend.colour_capable());
    screen.cell(1, 1) = Cell{'N', 0x70};  // black on light grey
    screen.cell(2, 1) = Cell{'W', 0x0F};  // white on black
    screen.cell(3, 1) = Cell{'G', 0x07};  // light grey on black
    screen.cell(4, 1) = Cell{'B', 0xF0};  // blinking black on light grey
    std::vector<Shown> s = rendered(flush());
    ASSERT_EQ(s.size(), 4u);
    for (const Shown& c : s) EXPECT_TRUE(c.pen.fg == -1 && c.pen.bg == -1) << c.ch;  // no colours
    EXPECT_TRUE(s[0].pen.reverse && !s[0].pen.bold);
    EXPECT_TRUE(!s[1].pen.reverse && s[1].pen.bold);
    EXPECT_TRUE(!s[2].pen.reverse && !s[2].pen.bold);
    EXPECT_TRUE(s[3].pen.reverse && s[3].pen.blink);
}

TEST_F(Terminal, TerminalWithoutColoursIsMonochrome)
{
    ASSERT_TRUE(open("vt100")) << why;
    EXPECT_FALSE(backend.colour_capable());
}

TEST_F(Terminal, SmallTerminalAsksToBeEnlargedAndRedrawsOnceBigEnough)
{
    ASSERT_TRUE(open("xterm-256color", false, "C.UTF-8", 60, 20)) << why;
    // Row 25 lies outside the 20 rows the terminal has, yet the console keeps the text for the
    // redraw after the resize.
    screen.write_at(30, 25, "BOTTOM ROW");
    std::string out = flush();
    EXPECT_TRUE(has(out, "Please enlarge the terminal to at least 80 x 25")) << out;
    EXPECT_TRUE(has(out, "(now 60 x 20)")) << out;
    EXPECT_FALSE(has(out, "BOTTOM"));
    screen.write_at(1, 1, "TOP");
    EXPECT_FALSE(has(flush(), "TOP"));

    pty->resize(80, 25);
    // Called directly in place of a signal. It redraws by itself, including TOP, which was written
    // while the request was up.
    backend.handle_resize();
    out = pty->output();
    EXPECT_TRUE(has(out, "BOTTOM ROW"));
    EXPECT_TRUE(has(out, "TOP"));

    pty->resize(79, 25);
    backend.handle_resize();
    EXPECT_TRUE(has(pty->output(), "(now 79 x 25)"));
}

TEST_F(Terminal, ShutdownGivesTheTerminalBackAsFound)
{
    // Opened by hand rather than through the fixture, because the settings must be read after the
    // pty exists and before the back-end changes them.
    pty = std::make_unique<PtyPair>();
    termios before{};
    tcgetattr(pty->slave, &before);
    setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_TRUE(backend.open(pty->name, false, why, "xterm-256color")) << why;
    screen.set_backend(&backend);
    // Hidden first, so that the sequence showing the cursor below has to come from the shutdown.
    screen.set_cursor_visible(false);
    flush();
    termios during{};
    tcgetattr(pty->slave, &during);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(during.c_iflag & IXON, 0u);

    backend.shutdown();
    std::string out = pty->output();
    EXPECT_TRUE(has(out, "\x1b[?1049l")) << out;  // the normal screen is back
    EXPECT_TRUE(has(out, "\x1b[?25h")) << out;    // and the cursor
    termios after{};
    tcgetattr(pty->slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    backend.shutdown();  // twice is harmless
}

// The three failures come from different stages: the path cannot be opened, it opens but is no
// terminal, and a real pty is given an unknown type.
TEST_F(Terminal, OpenFailuresSayWhy)
{
    EXPECT_FALSE(backend.open("/nonexistent/tty", false, why, "xterm"));
    EXPECT_TRUE(has(why, "cannot open the terminal /nonexistent/tty")) << why;
    EXPECT_FALSE(backend.open("/dev/null", false, why, "xterm"));
    EXPECT_TRUE(has(why, "not a terminal")) << why;
    EXPECT_FALSE(open("no-such-terminal-type"));
    EXPECT_TRUE(has(why, "unknown terminal type \"no-such-terminal-type\"")) << why;
    EXPECT_FALSE(backend.is_open());
    ASSERT_TRUE(open()) << why;  // nothing was left half open
}

}  // namespace
