// The command terminal against the simulated network: both forms, the checksum switch, time-outs,
// long replies, the scrolling window, continuous entry and replies that hold control bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "platform/console.hpp"
#include "screen/tools_fixture.hpp"
#include "tools/terminal.hpp"

namespace {

using tools_test::ToolsTest;
using Commands = std::vector<std::string>;

// One plain module, one with checksums, one whose firmware text makes replies of any length.
constexpr const char* kNetwork =
    "model=6831 address=0x01 range=0x0E\n"
    "model=6832 address=0x0A range=0x08 checksum=on\n"
    "model=6831 address=0x30 range=0x05\n";

std::string letters(std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(char('A' + i % 26));
    return s;
}

class CommandTerminalTest : public ToolsTest {
protected:
    CommandTerminalTest() { use_network(kNetwork); }
    // A firmware read of module 0x30 answers "!30" and the text: a reply of n characters.
    void reply_length(std::size_t n) { module_at(0x30).firmware = letters(n - 3); }
};

// ---- Single Line ----------------------------------------------------------------------------------

TEST_F(CommandTerminalTest, SingleLineRoundTrip)
{
    type("$012");
    press({key::Enter, key::Esc});
    const ScopedTimeout callers(3);
    command_response_screen();
    EXPECT_EQ(take_commands(), Commands{"$012"});
    EXPECT_EQ(Link.TimeoutCount, 3);  // 80 was the command's own count
    const auto& f = last_frame();
    expect_text(f, 20, 10, "Command :");
    expect_text(f, 20, 12, "Response:");
    expect_colours(f, 20, 28, 12, 1, 7);
    expect_text(f, 30, 10, "$012 ");  // the last command offered again
    expect_text(f, 30, 12, "!010E0600                            ");
    expect_colours(f, 30, 66, 12, 15, 0);
    expect_colours(f, 30, 66, 13, 15, 0);
    expect_text(f, 20, 15, "Checksum: Disable ");
    expect_text(f, 3, 23, "<ENTER> sent command       <TAB> Enable/Disable checksum");
    expect_text(f, 3, 25, "Transmit / Recieve ASCII string ");
    EXPECT_EQ(f.cell(18, 8).ch, 0xC9);  // the double-line box
    EXPECT_EQ(f.cell(68, 16).ch, 0xBC);
}

TEST_F(CommandTerminalTest, SingleLineChecksumGoesOnTheWireAndComesOffTheReply)
{
    const ScopedChecksum callers(1);
    paint_pattern();
    const auto before = snapshot();
    // Tab on, a command, Tab off, the same command again (refused: the module wants checksums).
    press(key::Tab);
    type("$0A2");
    press({key::Enter, key::Tab, key::Enter, key::Tab, key::Esc});
    command_response_screen();
    EXPECT_EQ(take_commands(), (Commands{"$0A2C7", "$0A2"}));
    const auto& frames = backend.frames;
    ASSERT_GE(frames.size(), 9u);
    // Entering shows Disable whatever the flag was; the indicator then follows Tab.
    expect_text(frames.front(), 30, 15, "Disable ");
    expect_text(frames[1], 30, 15, "Enable   ");
    const auto& after_checked = frames[6];  // the field waiting after the first reply
    expect_text(after_checked, 30, 12, "!0A080640 ");
    const auto& after_plain = frames[frames.size() - 2];
    expect_text(after_plain, 30, 15, "Disable   ");
    expect_text(after_plain, 30, 12, "No response ");
    EXPECT_EQ(Link.UseChecksum, 1);  // put back on leaving
    expect_work_area(before);        // the pop-up restored what lay beneath
}

TEST_F(CommandTerminalTest, SingleLineEmptyCommandAndSilence)
{
    // An empty field sends a lone CR; with the checksum on, "00" before it. Nobody answers either.
    press({key::Enter, key::Tab, key::Enter, key::Esc});
    command_response_screen();
    EXPECT_EQ(take_commands(), (Commands{"", "00"}));
    expect_text(last_frame(), 30, 12, "No response                          ");
}

TEST_F(CommandTerminalTest, SingleLineSplitsLongRepliesAt32)
{
    struct Case {
        std::size_t length;
        std::string line1, line2;
    };
    const std::string r33 = "!30" + letters(30), r70 = "!30" + letters(67);
    const Case cases[] = {
        {32, "!30" + letters(29), ""},
        {33, r33.substr(0, 32), r33.substr(32)},
        {70, r70.substr(0, 32), r70.substr(32, 32)},  // cut at 64
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        reply_length(c.length);
        type("$30F");
        press({key::Enter, key::Esc});
        command_response_screen();
        const auto& f = last_frame();
        expect_text(f, 30, 12, c.line1 + std::string(37 - c.line1.size(), ' '));
        expect_text(f, 30, 13, c.line2 + std::string(37 - c.line2.size(), ' '));
        reset_terminal_state();
    }
}

TEST_F(CommandTerminalTest, SingleLineTabDropsTheTypedCommand)
{
    type("$012");
    press(key::Enter);
    type("$01F");
    press({key::Tab, key::Esc});
    command_response_screen();
    EXPECT_EQ(take_commands(), Commands{"$012"});
    expect_text(last_frame(), 30, 10, "$012 ");
}

TEST_F(CommandTerminalTest, ReplyBytesAreGlyphsNeverControl)
{
    // Escape sequences, a bell and a backspace from a module: each byte one cell, nothing acts.
    const std::string hostile = "\x1b[2J\x1b[31mX\a\b\x1b]0;t\a\x7f\xff";
    module_at(0x30).firmware = hostile;
    const int bells = platform::console().bell_count();
    type("$30F");
    press({key::Enter, key::Esc});
    command_response_screen();
    const std::string reply = "!30" + hostile;
    const auto& f = last_frame();
    for (std::size_t i = 0; i < reply.size(); ++i)
        EXPECT_EQ(f.cell(30 + int(i), 12).ch, std::uint8_t(reply[i])) << "byte " << i;
    EXPECT_EQ(platform::console().bell_count(), bells);
    EXPECT_EQ(backend.bells, 0);
}

// ---- Full Screen ----------------------------------------------------------------------------------

// Row r of the text window on the screen.
int row(int r) { return 3 + r; }

TEST_F(CommandTerminalTest, FullScreenRoundTripAndItsPanels)
{
    type("$012");
    press({key::Enter, key::Esc});
    dumb_terminal();
    EXPECT_EQ(take_commands(), Commands{"$012"});
    const auto& f = last_frame();
    expect_text(f, 3, row(1), "$012 ");
    expect_text(f, 3, row(2), "!010E0600 ");
    expect_colours(f, 3, 56, row(2), 15, 1);
    EXPECT_EQ(f.cursor_y, row(3));  // the next empty field
    expect_text(f, 21, 2, "Terminal Emulation");
    expect_colours(f, 21, 38, 2, 15, 4);
    expect_text(f, 64, 2, "Settings");
    expect_text(f, 60, 5, "Port: COM1");
    expect_text(f, 60, 7, "Baudrate: 9600  ");
    expect_text(f, 60, 9, "Data Bits: 8");
    expect_text(f, 60, 11, "Stop Bits: 1");
    expect_text(f, 60, 13, "Parity: NONE");
    expect_text(f, 60, 15, "Local Echo: ON");
    expect_text(f, 60, 17, "Checksum: Disable");
    expect_colours(f, 60, 76, 17, 0, 3);
    expect_text(f, 3, 23, "<F10> continuous command entry      <ENTER> sund command");
    expect_text(f, 3, 24, "<ESC> exit                          <TAB> Enable/Disable checksum");
    expect_text(f, 3, 25, "Emulate a dumb terminal");
    // Leaving rebuilds the main screen with Terminal highlighted.
    expect_text(42, 1, "Terminal");
    expect_colours(42, 49, 1, 7, 0);
    expect_text(3, 23, "<RIGHT/LEFT> menu select       <PGUP> previous page    <PGDN> next page");
    expect_text(3, 24, "<ENTER> confirm");
    expect_text(3, 4, " Address ");
    EXPECT_EQ(char_at(2, 3), 0xC9);
    expect_text(3, 25, "ASCII Command/Response communication with modules");
}

TEST_F(CommandTerminalTest, FullScreenLongReplyRule)
{
    struct Case {
        std::size_t length;
        int next_row;  // where the next field opens
        std::string second;
    };
    const std::string r64 = "!30" + letters(61);
    const Case cases[] = {{53, 3, ""}, {54, 4, ""}, {70, 4, r64.substr(54)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        reply_length(c.length);
        type("$30F");
        press({key::Enter, key::Esc});
        dumb_terminal();
        const auto& f = last_frame();
        const std::string reply = ("!30" + letters(c.length - 3)).substr(0, 64);
        expect_text(f, 3, row(2), reply.substr(0, 54));
        if (c.next_row == 4) expect_text(f, 3, row(3), c.second + std::string(54 - c.second.size(), ' '));
        EXPECT_EQ(f.cursor_y, row(c.next_row));
    }
}

TEST_F(CommandTerminalTest, FullScreenScrollsFromTheSeventeenthRow)
{
    // Nine commands to nobody: eighteen lines and the next field do not fit seventeen rows.
    for (int i = 1; i <= 9; ++i) {
        type(("C" + std::to_string(i)).c_str());
        press(key::Enter);
    }
    press(key::Esc);
    dumb_terminal();
    EXPECT_EQ(take_commands().size(), 9u);
    const auto& f = last_frame();
    for (int i = 2; i <= 9; ++i) {
        expect_text(f, 3, row(2 * (i - 2) + 1), "C" + std::to_string(i) + " ");
        expect_text(f, 3, row(2 * (i - 2) + 2), "TIME OUT ");
    }
    expect_text(f, 3, row(17), std::string(20, ' '));
    EXPECT_EQ(f.cursor_y, row(17));
    expect_colours(f, 3, 56, row(17), 15, 1);
    // Only the window moved: the frame and the panel beside it stay.
    EXPECT_EQ(f.cell(2, row(17)).ch, 0xB3);
    EXPECT_EQ(f.cell(57, row(17)).ch, 0xB3);
    EXPECT_EQ(f.cell(2, 21).ch, 0xC0);
    expect_text(f, 21, 2, "Terminal Emulation");
    expect_text(f, 60, 17, "Checksum: Disable");
}

TEST_F(CommandTerminalTest, FullScreenChecksumSwitch)
{
    const ScopedChecksum callers(1);
    press(key::Tab);
    type("$0A2");
    press({key::Enter, key::Esc});
    dumb_terminal();
    EXPECT_EQ(take_commands(), Commands{"$0A2C7"});
    const auto& f = last_frame();
    expect_text(f, 60, 17, "Checksum :Enable ");
    expect_text(f, 3, row(1), "$0A2 ");  // Tab kept the row; the command went on it
    expect_text(f, 3, row(2), "!0A080640 ");
    EXPECT_EQ(Link.UseChecksum, 1);
}

TEST_F(CommandTerminalTest, ContinuousEntryRepeatsUntilAKey)
{
    const ScopedTimeout callers(7);  // the count in force: no terminal command has set one yet
    press(key::F10);
    type("$012");
    press(key::Enter);
    // Each pass pauses about 1.2 s: the key comes during the third.
    keys.push_at(clock.now() + 3'000'000'000, 'x');
    press(key::Esc);
    dumb_terminal();
    EXPECT_EQ(take_commands(), (Commands{"$012", "$012", "$012"}));
    EXPECT_EQ(Link.TimeoutCount, 7);  // continuous entry sets no count of its own
    const auto& frames = backend.frames;
    // The entry box, then the loop's first key test: key help empty, the stop help shown.
    const auto& box = frames[2];  // after the first key typed in its field
    expect_text(box, 6, 7, " Command :");
    expect_colours(box, 6, 15, 7, 0, 3);
    expect_text(box, 16, 7, "$   ");
    expect_colours(box, 16, 35, 7, 15, 0);
    expect_text(box, 10, 5, "Continuous Command Entry");
    expect_colours(box, 10, 33, 5, 15, 4);
    const auto& running = frames[frames.size() - 3];
    expect_text(running, 1, 23, std::string(80, ' '));
    expect_text(running, 1, 24, std::string(80, ' '));
    expect_text(running, 3, 25, "Press any key to stop ");
    const auto& f = last_frame();
    for (int pass = 0; pass < 3; ++pass) {
        expect_text(f, 3, row(1 + 2 * pass), "$012 ");
        expect_text(f, 3, row(2 + 2 * pass), "!010E0600 ");
    }
    EXPECT_EQ(f.cursor_y, row(7));
    expect_text(f, 3, 23, "<F10> continuous command entry      <ENTER> send command");
    expect_text(f, 3, 25, "Emulate a dumb terminal");
}

TEST_F(CommandTerminalTest, ContinuousEntryLeftWithEscSendsNothing)
{
    type("$012");
    press({key::Enter, key::F10, 'Q', key::Esc, key::Esc});
    dumb_terminal();
    EXPECT_EQ(take_commands(), Commands{"$012"});
    const auto& frames = backend.frames;
    const auto& box = frames[frames.size() - 2];  // Esc read in the entry box
    EXPECT_EQ(box.cell(5, 5).ch, 0xDA);
    expect_text(box, 16, 7, "Q   ");
    const auto& f = last_frame();
    EXPECT_EQ(f.cursor_y, row(3));            // the row did not move
    expect_text(f, 3, row(2), "!010E0600 ");  // the box closed over the window's text
}

// ---- The menu -------------------------------------------------------------------------------------

TEST_F(CommandTerminalTest, MenuLeavesThroughTheSearchNotice)
{
    paint_pattern();
    press({key::Down, key::Down, key::Up, key::Esc, key::Space});
    EXPECT_EQ(terminal_menu(), 0);
    auto& frames = backend.frames;
    const auto& menu = frames[frames.size() - 2];
    expect_text(menu, 43, 3, "Single Line");
    expect_text(menu, 43, 4, "Full Screen");
    expect_colours(menu, 43, 53, 4, 7, 0);  // Down, Down, Up: wrapped round to the second entry
    expect_text(menu, 3, 23, "<UP/DOWN> item select   <ENTER> confirm");
    EXPECT_EQ(menu.cell(41, 2).ch, 0xDA);
    const auto& notice = last_frame();
    expect_text(notice, 20, 8, "If you have changed the module's configuration");
    expect_text(notice, 20, 10, "     Execute the 'Search' function again ");
    expect_text(notice, 20, 13, "          (Press any key to exit)");
}

TEST_F(CommandTerminalTest, MenuReopensWithADoubleFrameAfterFullScreen)
{
    press({key::Down, key::Enter, key::Esc, key::Enter, key::Esc, key::Esc, key::Space});
    terminal_menu();
    auto& frames = backend.frames;
    // Back from the terminal, Full Screen still current; Enter opens it again.
    const auto& reopened = frames[3];
    EXPECT_EQ(reopened.cell(41, 2).ch, 0xC9);
    expect_colours(reopened, 43, 53, 4, 7, 0);
    expect_text(reopened, 42, 1, "Terminal");  // over the main screen the terminal rebuilt
    expect_colours(reopened, 42, 49, 1, 7, 0);
    expect_text(reopened, 3, 4, " Address ");
    expect_text(frames[4], 60, 17, "Checksum: Disable");
}

}  // namespace
