// The full-screen dumb terminal: a 54 x 17 text window that scrolls, the settings panel and the
// continuous command entry.
#include "tools/terminal_full_screen.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "link/code_tables.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network/link_settings.hpp"
#include "network/module_list.hpp"
#include "platform/console.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/main_menu.hpp"
#include "shell/toolkit.hpp"
#include "tools/terminal_command.hpp"

namespace {

// The text window on the screen.
constexpr int kLeft = 3, kTop = 4, kRight = 56, kBottom = 20;
// Both edges belong to the window, hence the + 1: 56 - 3 + 1 = 54 columns and 20 - 4 + 1 = 17
// rows.
constexpr int kWidth = kRight - kLeft + 1;  // 54
constexpr int kRows = kBottom - kTop + 1;   // 17

constexpr const char* kHelpLine = "Emulate a dumb terminal";
constexpr const char* kKeysSecond = "<ESC> exit                          <TAB> Enable/Disable checksum";

platform::Console& con() { return platform::console(); }

// With this window set, TextWindow's goto_xy counts from the window's corner: column 1, row 1 is
// column 3, row 4 of the screen. Code that draws outside the text area calls to_screen first and
// comes back here afterwards.
void to_window() { con().window(kLeft, kTop, kRight, kBottom); }
void to_screen() { con().window(1, 1, 80, 25); }

// The write position of the scrolling text. row runs from 1 to kRows and stays at kRows once the
// bottom is reached; from then on the text moves instead. write and advance expect to_window to be
// in force.
struct TextWindow {
    int row = 1;

    void advance()
    {
        if (row < kRows) {
            ++row;
            return;
        }
        // The bottom line moves up and a blank white-on-blue line comes in beneath it.
        set_colours(Colour::White, Colour::Blue, 0);
        con().scroll_up(1);
    }

    // Module bytes as glyphs from column 1 of the current row.
    void write(std::string_view text)
    {
        // The colours are set on each write because prompts, panels and edit fields change them in
        // between.
        set_colours(Colour::White, Colour::Blue, 0);
        con().goto_xy(1, row);
        con().put_glyphs(text);
    }

    // A reply of 54 characters or more takes a second row for the rest.
    void write_reply(const char* reply)
    {
        const std::string_view text(reply);
        // The test also keeps substr in range, since a start beyond the end would throw. A reply
        // of exactly 54 goes on with an empty rest and still uses a second row; one of 64, where
        // replies are cut, splits into 54 and 10.
        if (text.size() < std::size_t(kWidth)) {
            write(text);
            return;
        }
        write(text.substr(0, kWidth));
        advance();
        write(text.substr(kWidth, 30));
    }
};

// Port and rate are read from Program.link when the panel is drawn; the other rows are fixed text.
// The checksum row starts as "Disable" to match the flag dumb_terminal starts with, which redraws
// the same 17 cells on Tab. The box is not closed here, as rebuild_main_screen draws the whole
// screen anew at the end.
void draw_settings_panel()
{
    ScreenBox panel;
    open_box(panel, BoxLook{.left = 59,
                            .top = 2,
                            .width = 18,
                            .height = 19,
                            .text = Colour::White,
                            .background = Colour::Cyan,
                            .frame_colour = Colour::White,
                            .shadow = Colour::LightGrey});
    box_title(panel, "Settings", Colour::White, Colour::Blue);
    set_colours(Colour::Black, Colour::Cyan, 0);
    put_at(60, 5, (std::string("Port: ") + com_port_name(Program.link.com_port)).c_str());
    put_at(60, 7, (std::string("Baudrate: ") + baud_text(Program.link.baud_index)).c_str());
    put_at(60, 9, "Data Bits: 8");
    put_at(60, 11, "Stop Bits: 1");
    put_at(60, 13, "Parity: NONE");
    put_at(60, 15, "Local Echo: ON");
    put_at(60, 17, "Checksum: Disable");
}

void draw_terminal_box()
{
    ScreenBox box;
    open_box(box, BoxLook{.left = 2,
                          .top = 2,
                          .width = 55,
                          .height = 19,
                          .text = Colour::White,
                          .background = Colour::Blue,
                          .frame_colour = Colour::LightGrey});
    box_title(box, "Terminal Emulation", Colour::White, Colour::Red);
}

void rebuild_main_screen()
{
    // Comes first because the text window is still in force when the terminal is left, and the
    // main screen needs the full 80 x 25.
    to_screen();
    draw_main_screen();
    draw_list_page(Program.list_page);
    draw_list_headings();
    show_key_help("<RIGHT/LEFT> menu select       <PGUP> previous page    <PGDN> next page", "<ENTER> confirm");
    draw_menu_bar(5);
}

// F10: a command repeated until a key is pressed, with the count of the terminal's last command.
void continuous_entry(TextWindow& tw, char* buffer, int checksum)
{
    to_screen();
    ScreenBox box;
    open_box(box, BoxLook{.left = 5,
                          .top = 5,
                          .width = 34,
                          .height = 4,
                          .text = Colour::White,
                          .background = Colour::Cyan,
                          .frame_colour = Colour::White,
                          .shadow = Colour::Blue});
    box_title(box, "Continuous Command Entry", Colour::White, Colour::Red);
    set_colours(Colour::Black, Colour::Cyan, 0);
    put_at(6, 7, " Command :");
    // Emptied so the prompt starts blank; the previous command is not offered here.
    buffer[0] = 0;
    set_colours(Colour::White, Colour::Black, 1);
    const int r = edit_text(buffer, 16, 7);
    close_box(box);
    // Esc leaves before the help lines are changed, so the text window is the one thing to put
    // back.
    if (r == -1) {
        to_window();
        return;
    }
    show_key_help("", "");
    show_help_line("Press any key to stop ");
    to_window();
    for (;;) {
        // One round echoes the command, waits, sends it and writes the reply beneath. The echo
        // must come before the send, which replaces the buffer's text with the reply.
        tw.write(buffer);
        delay_units(1000);
        tw.advance();
        // The count comes from the terminal's previous command: after a normal send in this screen
        // it is kTerminalTimeoutCount, 80. The send records the count it used, so later rounds
        // keep it.
        send_terminal_command(buffer, kCarriedCount, checksum, "TIME OUT");
        tw.write_reply(buffer);
        tw.advance();
        // The keyboard is looked at once a round, after the reply, so at least one command goes
        // out and a key press takes effect when the current exchange is over. take_key removes the
        // key, which would otherwise land in the edit field dumb_terminal opens next.
        if (key_pressed()) {
            take_key();
            show_key_help("<F10> continuous command entry      <ENTER> send command", kKeysSecond);
            show_help_line(kHelpLine);
            to_window();
            return;
        }
        // The send left the reply in the buffer; the command kept in Program.terminal_command is
        // copied back for the next echo and send.
        std::snprintf(buffer, kCommandBuffer, "%s", Program.terminal_command.c_str());  // the command again
    }
}

}  // namespace

int dumb_terminal()
{
    int checksum = 0;  // off on entry whatever the link's flag; Tab switches it for this screen only
    // The clearing and both boxes need the full-screen window; the text window is set last, ready
    // for the loop.
    to_screen();
    set_colours(Colour::Black, Colour::LightGrey, 0);
    con().clear_screen();
    show_help_line(kHelpLine);
    show_key_help("<F10> continuous command entry      <ENTER> sund command", kKeysSecond);
    draw_settings_panel();
    draw_terminal_box();
    to_window();

    TextWindow tw;
    char buffer[kCommandBuffer];
    const HelpTopic topic(HelpScreen::terminal_full_screen);
    for (;;) {
        buffer[0] = 0;
        set_colours(Colour::White, Colour::Blue, 0);
        // The field is placed in screen coordinates, so the window row is converted: row 1 gives
        // screen row 4, and row 17 gives row 20.
        const int r = edit_text_field(buffer, kLeft, kTop + tw.row - 1);
        // -1 is Esc, 3 is Tab and 2 is F10; other results send the line.
        if (r == -1) break;
        if (r == 3) {
            checksum = !checksum;
            set_colours(Colour::Black, Colour::Cyan, 0);
            put_at(60, 17, checksum ? "Checksum :Enable " : "Checksum :Disable");
        } else if (r == 2) {
            continuous_entry(tw, buffer, checksum);
        } else {
            // The row moves on before the send, so the reply lands under the typed line, and again
            // after it, so the next entry gets a fresh row.
            tw.advance();
            send_terminal_command(buffer, kTerminalTimeoutCount, checksum, "TIME OUT");
            tw.write_reply(buffer);
            tw.advance();
        }
    }
    rebuild_main_screen();
    return Link.UseChecksum;
}
