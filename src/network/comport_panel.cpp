#include "network/comport_panel.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/code_tables.hpp"
#include "link/line.hpp"
#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network/link_settings.hpp"
#include "platform/console.hpp"
#include "platform/port_paths.hpp"
#include "platform/trace_port.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/help.hpp"
#include "shell/pick_list.hpp"
#include "shell/refusal.hpp"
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

// A raw TCP server keeps its own line rate whatever we choose: said once a run, on the help line the
// panel shows next and in the trace.
constexpr const char* kRawRateNote = "tcp: the server's own line rate is not changed (rfc2217:HOST:PORT is)";
const char* PendingHelp = nullptr;

// The value is a wait tick of 100 polls a unit (0.1 ms); every reply wait is a count of such ticks.
constexpr const char* kTimeoutRange = "Out of range: 2 to 1000, in 0.1 ms a wait tick (60 makes 6 ms)";

void note_rate_change(int old_index)
{
    if (Program.raw_rate_noted || Program.link.baud_index == old_index) return;
    if (platform::port_kind(Link.ComPaths[std::size_t(Program.link.com_port)]) != platform::PortKind::Tcp) return;
    Program.raw_rate_noted = true;
    PendingHelp = kRawRateNote;
    platform::trace_event(kRawRateNote);
}

// An item's value in the form it has when highlighted or left.
std::string item_value(int item)
{
    char text[40];
    switch (item) {
    case 0: return com_port_name(Program.link.com_port);
    case 1: return baud_text(Program.link.baud_index);
    case 2: std::snprintf(text, sizeof text, "%-7ld ", long(Program.LoopsPerTick / 100)); return text;
    default: std::snprintf(text, sizeof text, "%-7s ", Link.PreChars.c_str()); return text;
    }
}

void write_item(int item, bool highlighted)
{
    if (highlighted) set_colours(Colour::LightGrey, Colour::Black, 1);
    else set_colours(Colour::Black, Colour::LightGrey, 0);
    put_at(kValueColumn, 3 + item, item_value(item).c_str());
}

// The port and baud lists: a COMport menu list whose help is written once, so the reason a port
// would not open stays on the help line.
PickListLook comport_list_look(int top, int width, int height, const char* help)
{
    PickListLook look = menu_list_look(BoxLook{.left = 15, .top = top, .width = width, .height = height});
    look.help1 = "<UP/DOWN> item select  <ENTER> confirm";
    look.help_line = help;
    look.help_each_key = false;
    return look;
}

}  // namespace

void choose_com_port()
{
    static const char* const names[] = {"COM1", "COM2", "COM3", "COM4"};
    run_pick_list(comport_list_look(4, 7, 5, kItemHelp[0]), names, Program.link.com_port, [](int port) {
        const int previous = Program.link.com_port;
        Program.link.com_port = port;
        if (open_current_line()) return PickStep::Close;
        const std::string why = Link.LastOpenError;
        ring_bell(3);
        Program.link.com_port = previous;
        open_current_line();
        // Why the port would not open (another program holding it, most often) is worth a line.
        {
            std::string line =
                std::string(com_port_name(port)) + ": " + (why.empty() ? "the port could not be opened" : why);
            if (line.size() > 77) line.resize(77);
            show_help_line(line.c_str());
        }
        return PickStep::Stay;
    });
}

void choose_baud_rate()
{
    const char* texts[kLastBaudIndex - kFirstBaudIndex + 1];
    for (int i = kFirstBaudIndex; i <= kLastBaudIndex; ++i) texts[i - kFirstBaudIndex] = baud_text(i);
    const int count = kLastBaudIndex - kFirstBaudIndex + 1;
    int current = Program.link.baud_index - kFirstBaudIndex;
    if (current < 0 || current >= count) current = 6 - kFirstBaudIndex;
    run_pick_list(comport_list_look(5, 8, 9, kItemHelp[1]), texts, current, [](int index) {
        const int old_index = Program.link.baud_index;
        Program.link.baud_index = index + kFirstBaudIndex;
        if (!open_current_line()) {
            Program.link.com_port = 0;
            open_current_line();
        }
        note_rate_change(old_index);
        return PickStep::Close;
    });
}

void edit_timeout()
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", long(Program.LoopsPerTick / 100));
    set_colours(Colour::White, Colour::Red, 0);
    if (edit_number_text(text, kValueColumn, 5, 8) < 0) return;
    const long v = std::strtol(text, nullptr, 10);
    // Out of range is dropped without a bell, as ever; the reason says what the number means.
    if (v >= 2 && v <= 1000) Program.LoopsPerTick = std::int32_t(v * 100);
    else say_refusal(kTimeoutRange, 0);
}

void edit_pre_chars()
{
    // Zero-filled because strncpy writes no terminator when the source fills the limit; this holds
    // while kPreCharsLimit is below 32.
    char text[32] = {};
    std::strncpy(text, Link.PreChars.c_str(), kPreCharsLimit);
    set_colours(Colour::White, Colour::Red, 0);
    if (edit_free_text(text, kValueColumn, 6, int(kPreCharsLimit)) < 0) return;
    set_pre_chars(text);
}

namespace {

// An item of the panel: its value highlighted while current, and the key that leaves it.
Field comport_field(int item, void (*action)())
{
    Field f;
    f.draw = [item](bool current) {
        if (current) {
            show_key_help("<UP/DOWN> item select       <ENTER> confirm ", "<ESC> exit");
            show_help_line(" Please select a communicated item...");
        }
        write_item(item, current);
        // The time-out and the characters write their help line again as they are left.
        if (current && PendingHelp) {
            show_help_line(PendingHelp);
            PendingHelp = nullptr;
        } else if (current || item >= 2) {
            show_help_line(kItemHelp[item]);
        }
    };
    f.edit = [action] {
        const int k = read_key();
        if (k == key::Enter) {
            action();
            // The panel moves on even when the action was cancelled or changed nothing. The next
            // row's draw is then what shows a waiting PendingHelp.
            return FieldMove::Next;
        }
        if (k == key::Down) return FieldMove::Next;
        if (k == key::Up) return FieldMove::Previous;
        if (k == key::Esc) return FieldMove::Leave;
        return FieldMove::Stay;
    };
    return f;
}

}  // namespace

void communication_settings()
{
    set_colours(Colour::Black, Colour::LightGrey, 0);
    ScreenBox box;
    open_box(box, BoxLook{.left = 2, .top = 2, .width = 25, .height = 5});
    set_colours(Colour::Black, Colour::LightGrey, 0);
    put_at(4, 3, "COM  Port :");
    put_at(4, 4, "Baudrate  :");
    put_at(4, 5, "Timeout   :");
    put_at(4, 6, "Pre_Chars :");
    char text[40];
    put_at(kValueColumn, 3, com_port_name(Program.link.com_port));
    std::snprintf(text, sizeof text, "%ld", current_baud_rate());
    put_at(kValueColumn, 4, text);
    std::snprintf(text, sizeof text, "%ld", long(Program.LoopsPerTick / 100));
    put_at(kValueColumn, 5, text);
    put_at(kValueColumn, 6, Link.PreChars.c_str());

    Field fields[kItems] = {comport_field(0, choose_com_port), comport_field(1, choose_baud_rate),
                            comport_field(2, edit_timeout), comport_field(3, edit_pre_chars)};
    const HelpTopic topic(HelpScreen::comport);
    run_field_page(fields);
    close_box(box);
}
