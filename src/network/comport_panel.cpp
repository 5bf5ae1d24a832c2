#include "network/comport_panel.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/code_tables.hpp"
#include "link/line.hpp"
#include "network/link_settings.hpp"
#include "platform/console.hpp"
#include "shell/editors.hpp"
#include "shell/keycodes.hpp"
#include "shell/timing.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kValueColumn = 16;
constexpr int kItems = 4;

const char* const kItemHelp[kItems] = {
    "Select COM1..COM4 for use with TAVO network COM port",
    "Select the TAVO network baud rate",
    "Select the TAVO network timeout count setting",
    "Set the TAVO network pre_defined chars",
};

// An item's value in the form it has when highlighted or left.
std::string item_value(int item)
{
    char text[40];
    switch (item) {
    case 0: return com_port_name(CurrentLink.com_port);
    case 1: return baud_text(CurrentLink.baud_index);
    case 2: std::snprintf(text, sizeof text, "%-7ld ", long(LoopsPerTick / 100)); return text;
    default: std::snprintf(text, sizeof text, "%-7s ", Link.PreChars.c_str()); return text;
    }
}

void write_item(int item, bool highlighted)
{
    if (highlighted) set_colours(7, 0, 1);
    else set_colours(0, 7, 0);
    put_at(kValueColumn, 3 + item, item_value(item).c_str());
}

void bells(int n)
{
    for (int i = 0; i < n; ++i) platform::console().put_char('\a');
}

// A vertical pick list in its own box; the caller's action on Enter decides whether it closes.
// Returns the index chosen, or -1 on Esc. `on_enter` returns false to keep the list open.
template <typename OnEnter>
int run_pick_list(const char* const* items, int count, int current, int box_left, int box_top, int box_width,
                  int box_height, const char* help, OnEnter on_enter)
{
    ScreenBox box;
    open_box(box, box_left, box_top, box_width, box_height, 0, 7, 2, 0, 0);
    const int x = box_left + 2, y = box_top + 1;
    draw_list_items(items, count, x, y);
    show_key_help("<UP/DOWN> item select  <ENTER> confirm", "<ESC> exit");
    show_help_line(help);
    int chosen = -1;
    for (;;) {
        highlight_list_item(current, items, x, y);
        const int k = read_key();
        if (k == key::Up || k == key::Down) {
            draw_list_item(current, items, x, y);
            current = k == key::Up ? (current + count - 1) % count : (current + 1) % count;
        } else if (k == key::Enter) {
            if (on_enter(current)) { chosen = current; break; }
        } else if (k == key::Esc) {
            break;
        }
    }
    close_box(box);
    return chosen;
}

}  // namespace

void choose_com_port()
{
    static const char* const names[] = {"COM1", "COM2", "COM3", "COM4"};
    run_pick_list(names, 4, CurrentLink.com_port, 15, 4, 7, 5, kItemHelp[0], [](int port) {
        const int previous = CurrentLink.com_port;
        CurrentLink.com_port = port;
        if (open_current_line()) return true;
        const std::string why = LastOpenError;
        bells(3);
        CurrentLink.com_port = previous;
        open_current_line();
        // Why the port would not open (another program holding it, most often) is worth a line.
        if (!why.empty()) {
            std::string line = std::string(com_port_name(port)) + ": " + why;
            if (line.size() > 77) line.resize(77);
            show_help_line(line.c_str());
        }
        return false;
    });
}

void choose_baud_rate()
{
    const char* texts[kLastBaudIndex - kFirstBaudIndex + 1];
    for (int i = kFirstBaudIndex; i <= kLastBaudIndex; ++i) texts[i - kFirstBaudIndex] = baud_text(i);
    const int count = kLastBaudIndex - kFirstBaudIndex + 1;
    int current = CurrentLink.baud_index - kFirstBaudIndex;
    if (current < 0 || current >= count) current = 6 - kFirstBaudIndex;
    run_pick_list(texts, count, current, 15, 5, 8, 9, kItemHelp[1], [](int index) {
        CurrentLink.baud_index = index + kFirstBaudIndex;
        if (!open_current_line()) {
            CurrentLink.com_port = 0;
            open_current_line();
        }
        return true;
    });
}

void edit_timeout()
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", long(LoopsPerTick / 100));
    set_colours(15, 4, 0);
    if (edit_number_text(text, kValueColumn, 5, 8) < 0) return;
    const long v = std::strtol(text, nullptr, 10);
    if (v >= 2 && v <= 1000) LoopsPerTick = std::int32_t(v * 100);
}

void edit_pre_chars()
{
    char text[32] = {};
    std::strncpy(text, Link.PreChars.c_str(), kPreCharsLimit);
    set_colours(15, 4, 0);
    if (edit_free_text(text, kValueColumn, 6, int(kPreCharsLimit)) < 0) return;
    set_pre_chars(text);
}

void communication_settings()
{
    set_colours(0, 7, 0);
    ScreenBox box;
    open_box(box, 2, 2, 25, 5, 0, 7, 2, 0, 0);
    set_colours(0, 7, 0);
    put_at(4, 3, "COM  Port :");
    put_at(4, 4, "Baudrate  :");
    put_at(4, 5, "Timeout   :");
    put_at(4, 6, "Pre_Chars :");
    char text[40];
    put_at(kValueColumn, 3, com_port_name(CurrentLink.com_port));
    std::snprintf(text, sizeof text, "%ld", current_baud_rate());
    put_at(kValueColumn, 4, text);
    std::snprintf(text, sizeof text, "%ld", long(LoopsPerTick / 100));
    put_at(kValueColumn, 5, text);
    put_at(kValueColumn, 6, Link.PreChars.c_str());

    int item = 0;
    auto leave_item = [&](int old) {
        write_item(old, false);
        if (old >= 2) show_help_line(kItemHelp[old]);
    };
    for (;;) {
        show_key_help("<UP/DOWN> item select       <ENTER> confirm ", "<ESC> exit");
        show_help_line(" Please select a communicated item...");
        write_item(item, true);
        show_help_line(kItemHelp[item]);
        const int k = read_key();
        if (k == key::Enter) {
            switch (item) {
            case 0: choose_com_port(); break;
            case 1: choose_baud_rate(); break;
            case 2: edit_timeout(); break;
            default: edit_pre_chars(); break;
            }
            leave_item(item);
            item = (item + 1) % kItems;
        } else if (k == key::Down || k == key::Up) {
            leave_item(item);
            item = k == key::Down ? (item + 1) % kItems : (item + kItems - 1) % kItems;
        } else if (k == key::Esc) {
            break;
        }
    }
    close_box(box);
}
