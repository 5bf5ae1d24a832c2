/*
 * Runs the single-line form of the terminal and the two-entry menu that leads to it or to the
 * full-screen form. Each pass of the pop-up loads Program.terminal_command into a buffer for
 * editing and hands that buffer to send_terminal_command, which keeps the text as the new last
 * command and overwrites the buffer with the reply. The reply is then printed from the same
 * buffer, and the next pass offers the kept command again. The checksum choice is a local of the
 * screen and goes along with each send, so the link's own flag is not set here.
 */
#include "tools/terminal.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/pick_list.hpp"
#include "shell/toolkit.hpp"
#include "tools/terminal_command.hpp"

namespace {

const char* const kMenuItems[] = {"Single Line", "Full Screen"};

// Wipes 37 cells, more than the 32 characters a reply row takes, so a short reply leaves nothing
// of a longer one behind. White on black stays the current colour pair afterwards.
void blank_field(int x, int y)
{
    set_colours(Colour::White, Colour::Black, 1);
    put_at(x, y, std::string(37, ' ').c_str());
}

void show_single_line_checksum(int checksum)
{
    // The trailing blanks are needed: "Enable" is one letter shorter than "Disable" and would
    // otherwise leave that word's last letter on the screen.
    set_colours(Colour::Blue, Colour::LightGrey, 0);
    put_at(20, 15, "Checksum:");
    set_colours(Colour::Black, Colour::LightGrey, 0);
    put_at(30, 15, checksum ? "Enable   " : "Disable   ");
}

}  // namespace

int command_response_screen()
{
    int checksum = 0;  // off on entry whatever the link's flag; Tab switches it for this screen only
    ScreenBox box;
    open_box(box, BoxLook{.left = 18, .top = 8, .width = 50, .height = 8, .frame = Frame::Double});
    show_key_help("<ENTER> sent command       <TAB> Enable/Disable checksum", "<ESC> exit");
    set_colours(Colour::Blue, Colour::LightGrey, 0);
    put_at(20, 10, "Command :");
    put_at(20, 12, "Response:");
    blank_field(30, 10);
    blank_field(30, 12);
    blank_field(30, 13);
    set_colours(Colour::Blue, Colour::LightGrey, 0);
    put_at(20, 15, "Checksum:");
    set_colours(Colour::Black, Colour::LightGrey, 0);
    put_at(30, 15, "Disable ");

    char buffer[kCommandBuffer];
    const HelpTopic topic(HelpScreen::terminal);
    for (;;) {
        blank_field(30, 10);
        // By the second pass the buffer holds the previous reply, so the command has to be loaded
        // afresh; snprintf cuts it to the buffer and terminates it.
        std::snprintf(buffer, sizeof buffer, "%s", Program.terminal_command.c_str());
        set_colours(Colour::White, Colour::Black, 1);
        const int r = edit_command_line(buffer, 30, 10);
        // The editor's result picks the branch: -1 is Esc and leaves, 3 is Tab and flips the flag
        // without sending, and other results send the line.
        if (r == -1) break;
        if (r == 3) {
            checksum = !checksum;
            show_single_line_checksum(checksum);
            continue;
        }
        // Both rows are cleared before the send, so the old reply is not on show during the wait
        // and a one-row reply does not keep an old second row.
        blank_field(30, 12);
        blank_field(30, 13);
        send_terminal_command(buffer, kTerminalTimeoutCount, checksum, "No response ");
        set_colours(Colour::White, Colour::Black, 1);
        const std::string reply(buffer);
        // Two rows of 32 hold the 64 characters a reply is cut at. A reply of 40 puts 32 on row 12
        // and 8 on row 13; one of exactly 32 stays on one row.
        if (reply.size() > 32) {
            put_at(30, 12, reply.substr(0, 32).c_str());
            put_at(30, 13, reply.substr(32, 32).c_str());
        } else {
            put_at(30, 12, reply.c_str());
        }
    }
    close_box(box);
    // The override made for a send ended inside send_terminal_command, so this is the link's own
    // flag, not the screen's choice.
    return Link.UseChecksum;
}

int terminal_menu()
{
    const PickListLook look = menu_list_look(BoxLook{.left = 41, .top = 2, .width = 14, .height = 3});
    // Both entries return Stay, so the list is still there after either form ends. The pop-up
    // leaves the list in place beneath it, while the full screen needs it hidden and shown again.
    run_pick_list(look, kMenuItems, 0, [](int entry) {
        if (entry == 0) {
            command_response_screen();
        } else {
            // The full screen draws over everything; the menu comes back double-framed.
            hide_pick_list();
            dumb_terminal();
            show_pick_list_again(Frame::Double);
        }
        return PickStep::Stay;
    });
    show_search_again_notice();
    return 0;
}
