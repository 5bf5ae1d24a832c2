/*
 * Lets the user edit one side of a channel's alarm in a box of six items, then writes it to the
 * module if the EEPROM question is answered yes. edit_channel_alarm reads the alarm first, wraps
 * it in a ChannelEditor and hands run_field_page a draw and an edit function for each item. The
 * edits go straight into the caller's ChannelAlarm, so they remain there even when the write is
 * declined. Output slot and channel are single characters, with '*' in both for no output, and
 * their two items are hidden while the side is not connected.
 */
#include "setup/base_unit/slot_alarm_editor.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "link/base_unit_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "model/timing.hpp"
#include "platform/number_text.hpp"
#include "settings/base_unit/slot_answer_wait.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setup_helpers.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook kEditorBox{14,           12, 52, 10, Colour::Black, Colour::LightGrey, Frame::Single, Colour::Black,
                             Colour::Black};
constexpr BoxLook kProcessingBox{
    14, 12, 36, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};
// The labels start at column 15 and are 29 characters long, ending at column 43; one blank then
// separates them from the items.
constexpr int kItemColumn = 45;
constexpr int kFirstItemRow = 14;

constexpr BoxLook list_box(int left, int top, int width, int height)
{
    return BoxLook{left,          top,           width,        height, Colour::Black, Colour::LightGrey,
                   Frame::Single, Colour::Black, Colour::Black};
}

const char* const kStateItems[3] = {"Disable  ", "Momentary", "Latch    "};
const char* const kOnOffItems[2] = {"Disable", "Enable "};

const char* const kLabels[2][5] = {
    {"High alarm state            =", "High alarm limit            =", "High alarm output mode      =",
     "High alarm output slot      =", "High alarm output channel   ="},
    {"Low alarm state             =", "Low alarm limit             =", "Low alarm output mode       =",
     "Low alarm output slot       =", "Low alarm output channel    ="},
};

void item_colours(bool current)
{
    if (current) set_colours(Colour::Blue, Colour::Red, 1);
    else set_colours(Colour::Blue, Colour::LightGrey, 0);
}

// A character as screen text: a never-read '\0' shows as a blank.
char shown(char c) { return c == '\0' ? ' ' : c; }

// The integer a field holds, when it is one within lo..hi.
bool typed_integer(const char* text, int lo, int hi, int& out)
{
    // Refusal comes in two steps: text that does not read as a number first, then a fraction such
    // as 2.5 or a value outside lo..hi. In both cases out is left untouched.
    double v = 0;
    if (platform::whole_decimal_number(text, v) != platform::NumberRead::ok) return false;
    if (v != std::trunc(v) || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

// A four-way item whose Enter opens a list: Enter (after the list) and Down go on, Up goes back.
FieldMove list_item(const std::function<void()>& open_list)
{
    // Enter moves on even if the list was left without a choice, because open_list reports nothing
    // back. Any key code other than 0, 1 and 2 leaves the page.
    switch (read_four_way_key()) {
    case 2: open_list(); return FieldMove::Next;
    case 1: return FieldMove::Next;
    case 0: return FieldMove::Previous;
    default: return FieldMove::Leave;
    }
}

// Holds a reference to the caller's alarm, not a copy, so that alarm must outlive the editor. Only
// the clear-latch request belongs to the editor itself.
class ChannelEditor {
public:
    ChannelEditor(int side, ChannelAlarm& alarm) : side_(side), a_(alarm) {}

    bool connected() const { return a_.connected(side_); }

    // Texts are padded to a fixed width for each item so that a shorter one wipes what stood
    // there; for the same reason the slot and channel of an unconnected side are drawn as blanks.
    void draw(int item, bool current)
    {
        item_colours(current);
        const int y = kFirstItemRow + item;
        char text[40];
        switch (item) {
        case 0: put_at(kItemColumn, y, alarm_state_text(a_.state[side_])); return;
        case 1: std::snprintf(text, sizeof text, "%-14.14s", a_.limit[side_].c_str()); break;
        case 2: put_at(kItemColumn, y, connected() ? "Enable " : "Disable"); return;
        case 3:
            if (connected()) std::snprintf(text, sizeof text, "%c ", shown(a_.out_slot[side_]));
            else std::snprintf(text, sizeof text, "  ");
            break;
        case 4: {
            // Characters from ':' on stand for two-digit channels, since ':' follows '9': ':' is
            // 10 and '?' is 15. They are shown as numbers, not as the raw character.
            const char c = a_.out_channel[side_];
            if (!connected()) std::snprintf(text, sizeof text, "   ");
            else if (c >= ':') std::snprintf(text, sizeof text, "%2d ", output_channel_number(c));
            else std::snprintf(text, sizeof text, "%c  ", shown(c));
            break;
        }
        default: put_at(kItemColumn, y, clear_latch_ ? "Enable " : "Disable"); return;
        }
        put_at(kItemColumn, y, text);
    }

    FieldMove state()
    {
        // The choice goes through a local, so leaving the list without picking keeps the old
        // state.
        return list_item([this] {
            int chosen = 0;
            if (pick_from_list(a_.state[side_], chosen, 3, kStateItems, list_box(44, 14, 11, 4)))
                a_.state[side_] = chosen;
        });
    }

    FieldMove limit()
    {
        char text[32];
        // The precision keeps a long limit within the 32-byte edit buffer.
        std::snprintf(text, sizeof text, "%.30s", a_.limit[side_].c_str());
        item_colours(true);
        const int result = edit_number_text(text, kItemColumn, 15, 9);
        // A result of -1 discards the typed text; otherwise the limit is stored as text, just as
        // it was typed.
        if (result != -1) a_.limit[side_] = text;
        return field_move(result);
    }

    FieldMove output_mode()
    {
        return list_item([this] {
            int chosen = 0;
            if (!pick_from_list(connected() ? 1 : 0, chosen, 2, kOnOffItems, list_box(44, 17, 11, 3))) return;
            char& k = a_.out_slot[side_];
            char& n = a_.out_channel[side_];
            // Disabling puts '*' in both characters, which loses the old slot and channel.
            // Enabling starts both at '0', but choosing Enable on a side already connected keeps
            // its numbers.
            if (chosen == 0) k = n = '*';
            else if (!connected()) k = n = '0';
            // Items 3 and 4 have just appeared or vanished with the connection, so they are
            // redrawn here at once.
            draw(3, false);
            draw(4, false);
        });
    }

    FieldMove output_slot()
    {
        const char k = a_.out_slot[side_];
        // A '*' would be no number to edit, so the field starts from "0". A never-read '\0' ends
        // the C string at once and gives an empty field.
        return output_number(a_.out_slot[side_], k == '*' ? "0" : std::string(1, k), 17, 2, 3);
    }

    FieldMove output_channel()
    {
        const char c = a_.out_channel[side_];
        // The edit field needs digits, so a channel kept as ':' starts as "10", while '0' to '9'
        // can be used as they are.
        const std::string start = c == '*'   ? "0"
                                  : c <= '9' ? std::string(1, c)
                                             : std::to_string(output_channel_number(c));
        return output_number(a_.out_channel[side_], start, 18, 3, 15);
    }

    FieldMove clear_latch()
    {
        return list_item([this] {
            int chosen = 0;
            if (pick_from_list(clear_latch_, chosen, 2, kOnOffItems, list_box(44, 16, 11, 3))) clear_latch_ = chosen;
        });
    }

    // Kept apart from the alarm because it is a one-time request to the write, not a setting.
    bool clear_latch_requested() const { return clear_latch_ == 1; }

private:
    // A typed number 0..highest becomes the character '0' + n; anything else keeps the character.
    FieldMove output_number(char& c, const std::string& start, int y, int width, int highest)
    {
        char text[32] = {};
        std::snprintf(text, sizeof text, "%s", start.c_str());
        item_colours(true);
        const int result = edit_number_text(text, kItemColumn, y, width);
        int n = 0;
        // 12 is stored as '<', the character twelve places after '0'. An entry out of range leaves
        // the character alone, yet the page still moves as the key asked.
        if (result != -1 && typed_integer(text, 0, highest, n)) c = char('0' + n);
        return field_move(result);
    }

    int side_;
    ChannelAlarm& a_;
    int clear_latch_ = 0;  // asked afresh at each opening
};

}  // namespace

void edit_channel_alarm(int address, int slot, int channel, int side, ChannelAlarm& alarm)
{
    ScreenBox box;
    open_box(box, kEditorBox);
    set_colours(Colour::Black, Colour::LightGrey, 0);
    char title[40];
    std::snprintf(title, sizeof title, "Slot %1d alarm channel :%d", slot, channel);
    put_at(19, 13, title);
    set_colours(Colour::White, Colour::LightGrey, 0);
    // Only these five labels depend on the side; the clear-latch line below is shared.
    for (int i = 0; i < 5; ++i) put_at(15, 14 + i, kLabels[side][i]);
    put_at(15, 19, "Clear latch alarm           =");

    // This comes before the first draw so that the items show the module's present alarm; whatever
    // the read fills in replaces edits left over from an earlier visit.
    read_channel_alarm(address, slot, channel, alarm);
    ChannelEditor editor(side, alarm);
    for (int i = 0; i < 6; ++i) editor.draw(i, false);
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");

    // Evaluated through the editor at the time of asking, so changing the output mode shows or
    // hides slot and channel while the page runs. The lambdas hold references to editor, which
    // must stay alive until run_field_page returns.
    const auto hidden = [&editor] { return !editor.connected(); };
    std::array<Field, 6> fields{{
        {[&editor](bool c) { editor.draw(0, c); }, [&editor] { return editor.state(); }},
        {[&editor](bool c) { editor.draw(1, c); }, [&editor] { return editor.limit(); }},
        {[&editor](bool c) { editor.draw(2, c); }, [&editor] { return editor.output_mode(); }},
        {[&editor](bool c) { editor.draw(3, c); }, [&editor] { return editor.output_slot(); }, hidden},
        {[&editor](bool c) { editor.draw(4, c); }, [&editor] { return editor.output_channel(); }, hidden},
        {[&editor](bool c) { editor.draw(5, c); }, [&editor] { return editor.clear_latch(); }},
    }};
    run_field_page(fields);

    // Asked while the editor's box is still open, since the question stands on row 20 inside it.
    // On no, nothing is sent, but alarm keeps the edits.
    const bool yes = ask_eeprom_write(17, 20, " Do you want to write alarm to eeprom ?(y/n)");
    close_box(box);
    if (!yes) return;

    // The same ScreenBox is used again, which is why the editor's box is closed first.
    open_processing_box(box, kProcessingBox, 16, 16, 18, "Now alarm setting is processing");
    const BoxCountdown countdown(kProcessingBox);
    const AlarmWrite done =
        write_channel_alarm(address, slot, channel, side, alarm, editor.clear_latch_requested(),
                            [](const char* failure) { message_box(20, 15, failure, kPressAnyKey); });
    close_box(box);
    // Failures are shown by the callback during the write, so only the complete case gets a
    // message here.
    if (done == AlarmWrite::Complete) message_box(20, 15, "Alarm setting is complete", kPressAnyKey);
}
