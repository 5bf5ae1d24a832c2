#include "tools/terminal.hpp"

#include <cstring>
#include <string>

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "shell/editors.hpp"
#include "shell/keycodes.hpp"
#include "shell/toolkit.hpp"
#include "tools/terminal_detail.hpp"

namespace {

char LastCommand[kCommandBuffer] = {};
int LastCount = 0;  // the count of the terminal's last command; 0 before any

const char* const kMenuItems[] = {"Single Line", "Full Screen"};

void draw_menu_box(ScreenBox& box, int frame_style)
{
    open_box(box, 41, 2, 14, 3, 0, 7, frame_style, 0, 0);
    draw_list_items(kMenuItems, 2, 43, 3);
}

void blank_field(int x, int y)
{
    set_colours(15, 0, 1);
    put_at(x, y, std::string(37, ' ').c_str());
}

void show_single_line_checksum(int checksum)
{
    set_colours(1, 7, 0);
    put_at(20, 15, "Checksum:");
    set_colours(0, 7, 0);
    put_at(30, 15, checksum ? "Enable   " : "Disable   ");
}

}  // namespace

char* terminal_last_command() { return LastCommand; }

void reset_terminal_state()
{
    std::memset(LastCommand, 0, sizeof LastCommand);
    LastCount = 0;
}

void send_terminal_command(char* buffer, char* last_command, int timeout_count, int checksum,
                           const char* timeout_text)
{
    std::size_t n = strnlen(buffer, kTerminalReplyLimit);
    buffer[n] = 0;
    std::memcpy(last_command, buffer, n + 1);
    buffer[n] = '\r';
    buffer[n + 1] = 0;
    if (timeout_count == kCarriedCount) timeout_count = LastCount > 0 ? LastCount : Link.TimeoutCount;
    LastCount = timeout_count;
    const ScopedTimeout timeout(timeout_count);
    const ScopedChecksum with_checksum(checksum);
    transact(buffer);
    buffer[strnlen(buffer, kTerminalReplyLimit)] = 0;
    if (Link.CommStatus == CommNoReply) std::strcpy(buffer, timeout_text);
}

int command_response_screen()
{
    int checksum = 0;  // off on entry whatever the link's flag; Tab switches it for this screen only
    ScreenBox box;
    open_box(box, 18, 8, 50, 8, 0, 7, 1, 0, 0);
    show_key_help("<ENTER> sent command       <TAB> Enable/Disable checksum", "<ESC> exit");
    set_colours(1, 7, 0);
    put_at(20, 10, "Command :");
    put_at(20, 12, "Response:");
    blank_field(30, 10);
    blank_field(30, 12);
    blank_field(30, 13);
    set_colours(1, 7, 0);
    put_at(20, 15, "Checksum:");
    set_colours(0, 7, 0);
    put_at(30, 15, "Disable ");

    char buffer[kCommandBuffer];
    for (;;) {
        blank_field(30, 10);
        std::memcpy(buffer, LastCommand, sizeof buffer);
        set_colours(15, 0, 1);
        const int r = edit_command_line(buffer, 30, 10);
        if (r == -1) break;
        if (r == 3) {
            checksum = !checksum;
            show_single_line_checksum(checksum);
            continue;
        }
        blank_field(30, 12);
        blank_field(30, 13);
        send_terminal_command(buffer, LastCommand, kTerminalTimeoutCount, checksum, "No response ");
        set_colours(15, 0, 1);
        const std::string reply(buffer);
        if (reply.size() > 32) {
            put_at(30, 12, reply.substr(0, 32).c_str());
            put_at(30, 13, reply.substr(32, 32).c_str());
        } else {
            put_at(30, 12, reply.c_str());
        }
    }
    close_box(box);
    return Link.UseChecksum;
}

int terminal_menu()
{
    ScreenBox box;
    draw_menu_box(box, 2);
    int current = 0;
    for (;;) {
        show_key_help("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
        highlight_list_item(current, kMenuItems, 43, 3);
        const int k = read_key();
        if (k == key::Up || k == key::Down) {
            draw_list_item(current, kMenuItems, 43, 3);
            current = 1 - current;  // two entries: a move either way wraps to the other
        } else if (k == key::Enter) {
            if (current == 0) {
                command_response_screen();
            } else {
                close_box(box);
                dumb_terminal();
                draw_menu_box(box, 1);
            }
        } else if (k == key::Esc) {
            break;
        }
    }
    close_box(box);
    show_search_again_notice();
    return 0;
}
