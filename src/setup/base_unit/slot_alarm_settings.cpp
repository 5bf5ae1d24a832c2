// "Alarm" of the slot menu: one side's alarms of every channel of an input card in a table, and the
// editor of one channel.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "link/base_unit_commands.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "setup/base_unit/slot_alarm_editor.hpp"
#include "setup/base_unit/slot_alarm_settings.hpp"
#include "setup/base_unit/slot_pages.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setup_helpers.hpp"
#include "shell/help.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook kTableBox{
    3, 5, 74, 12, Colour::Black, Colour::LightGrey, Frame::Single, Colour::Black, Colour::Black};
// Headings start from this column but rows from kRowLeft, so each row text begins one column to
// the right of its heading.
constexpr int kTableLeft = 3;
constexpr int kRowLeft = 4;
constexpr int kFirstRow = 9;
constexpr int kLineWidth = 70;

// Column offsets of the table.
constexpr int kChannelAt = 1, kStateAt = 9, kLimitAt = 20, kModeAt = 32, kSlotAt = 45, kOutChannelAt = 59;

const char* const kSides[2] = {"High alarm", "Low alarm "};

// Gives a printf format that takes the slot number as its one argument. Types other than 7838 and
// 7833 fall through to the 7837 title.
const char* title_format(std::uint8_t type, int side)
{
    const bool high = side == kHighSide;
    if (type == kCard7838)
        return high ? " Slot %1d TAVO-7838 High alarm setting" : " Slot %1d TAVO-7838 Low alarm setting";
    if (type == kCard7833)
        return high ? " Slot %1d TAVO-7833 High alarm setting" : " Slot %1d TAVO-7833 Low alarm setting";
    return high ? " Slot %1d TAVO-7837 High alarm setting" : " Slot %1d TAVO-7837 Low alarm setting";
}

// Copies text into the line from offset `at`, cut at the line's end.
void place(std::string& line, int at, const std::string& text)
{
    for (std::size_t i = 0; i < text.size() && std::size_t(at) + i < line.size(); ++i)
        line[std::size_t(at) + i] = text[i];
}

}  // namespace

// The result is always kLineWidth characters, so drawing a row covers the whole previous one,
// including its highlight.
std::string channel_alarm_row(int channel, int side, const ChannelAlarm& alarm)
{
    std::string line(kLineWidth, ' ');
    place(line, kChannelAt, std::to_string(channel));
    place(line, kStateAt, alarm_state_text(alarm.state[side]));
    place(line, kLimitAt, alarm.limit[side]);
    // Without an output the slot and channel columns stay blank; the characters held there name no
    // output.
    if (!alarm.connected(side)) {
        place(line, kModeAt, "Disable");
        return line;
    }
    place(line, kModeAt, "Enable");
    const char k = alarm.out_slot[side], n = alarm.out_channel[side];
    // The row is drawn through c_str(), so a '\0' stored here would cut it off at this column.
    if (k != '\0') line[kSlotAt] = k;
    char text[8];
    // Channels past 9 are kept as the characters after '9', so ':' is printed as 10.
    if (n >= ':') std::snprintf(text, sizeof text, "%2d", output_channel_number(n));
    else std::snprintf(text, sizeof text, "%c", n == '\0' ? ' ' : n);
    place(line, kOutChannelAt, text);
    return line;
}

void slot_alarm_settings(int address, int slot)
{
    const std::uint8_t type = module_record(address).slot_type[slot & 3];
    if (!is_input_card(type)) return;  // only input cards have alarms
    const HelpTopic topic(HelpScreen::slot_alarm);
    const int channels = card_channel_count(type);

    const int s = slot & 3;
    // Starts the list at the side chosen last time; the choice is stored only once the list is
    // confirmed.
    int side = Program.slot_alarm_side;
    // Places the list by the slot's pane, two across and two down: slot 3 gives left 52 and top
    // 16.
    const BoxLook side_box{12 + 40 * (s % 2), 6 + 10 * (s / 2), 20,           3, Colour::Black, Colour::LightGrey,
                           Frame::Single,     Colour::Black,    Colour::Black};
    if (!pick_from_list(Program.slot_alarm_side, side, 2, kSides, side_box)) return;
    Program.slot_alarm_side = side;

    ScreenBox box;
    open_box(box, kTableBox);
    set_colours(Colour::Black, Colour::LightGrey, 0);
    char title[48];
    std::snprintf(title, sizeof title, title_format(type, side), slot);
    put_at(5, 5, title);
    set_colours(Colour::Blue, Colour::LightGrey, 0);
    const struct {
        int at;
        const char* text;
    } headings[] = {
        {kChannelAt, "Channel"},  {kStateAt, "Alarm_type"}, {kLimitAt, "Alarm_limit"},
        {kModeAt, "Output_mode"}, {kSlotAt, "Output_slot"}, {kOutChannelAt, "Output_channel"},
    };
    for (const auto& h : headings) put_at(kTableLeft + h.at, 8, h.text);
    for (int i = 0; i < channels; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%1d", i);
        put_at(kRowLeft, kFirstRow + i, number);
    }

    // What each channel showed last: a read that fails leaves it.
    std::array<ChannelAlarm, 8> alarms{};
    // Each draw reads the channel again, so moving the bar reads both the row it leaves and the
    // row it enters. Channel counts above 8 would run past the alarms array.
    const auto draw_row = [&](int i, bool current) {
        read_channel_alarm(address, slot, i, alarms[std::size_t(i)]);
        if (current) set_colours(Colour::White, Colour::Red, 1);
        else set_colours(Colour::White, Colour::LightGrey, 0);
        put_at(kRowLeft, kFirstRow + i, channel_alarm_row(i, side, alarms[std::size_t(i)]).c_str());
    };
    for (int i = 0; i < channels; ++i) draw_row(i, false);
    const auto key_help = [] { show_status_lines("<UP/DOWN> item select     <ENTER> confirm   ", "<ESC> exit"); };
    key_help();

    int current = 0;
    for (;;) {
        draw_row(current, true);
        const int k = read_four_way_key();
        if (k == -1) break;
        if (k == 2) {
            // After the editor closes, the loop's draw_row reads this channel again, so edits that
            // were not written give way to the module's own values when that read succeeds.
            edit_channel_alarm(address, slot, current, side, alarms[std::size_t(current)]);
            key_help();
            continue;
        }
        draw_row(current, false);
        // Moves wrap at both ends. Adding channels before the remainder keeps it from going
        // negative: with 8 channels, Up from 0 gives 7 % 8 = 7.
        current = k == 0 ? (current + channels - 1) % channels : (current + 1) % channels;
    }
    close_box(box);
}
