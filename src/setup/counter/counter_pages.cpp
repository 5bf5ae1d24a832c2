// The counter module's pages behind its menu: outputs, filter, trigger levels, input signal, display.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "link/counter_commands.hpp"
#include "link/display_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/value_fields.hpp"
#include "model/keycodes.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "settings/counter/counter_writes.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setup_helpers.hpp"
#include "setup/common/two_output_page.hpp"
#include "setup/common/work_area.hpp"
#include "setup/counter/counter_panels.hpp"
#include "setup/counter/counter_setup.hpp"

#include "shell/editors.hpp"
#include "shell/pick_list.hpp"
#include "shell/refusal.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook kProcessingBox{
    10, 3, 35, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};
// The largest high-level width the filter page keeps, itself included: 262001 is stored, while
// 262002 is dropped and the old width shown again. The low-level width is not held to it.
constexpr int kHighWidthLimit = 262001;

constexpr BoxLook list_box(int left, int top, int width, int height)
{
    return BoxLook{left,          top,           width,        height, Colour::Black, Colour::LightGrey,
                   Frame::Single, Colour::Black, Colour::Black};
}

// Reads the configuration back after a setting; false (reported) when the module stays silent.
bool read_back(const SetupSession& session)
{
    ScopedTimeout wait(2);
    return (read_configuration_back(wire_address(session.working, session.address), "Configuration failure") ==
            RepeatResult::accepted);
}

// A level or width typed at (69, y): the text of the value, edited; the editor's result.
int edit_value_text(char* text, int y, int width)
{
    // The text is edited in place. The result steers the filter form: below zero leaves it, 1 goes
    // to the next item and any other value to the one before.
    white_on_red();
    const int r = edit_number_text(text, 69, y, width);
    white_on_blue();
    return r;
}

// A trigger level typed at (69, y): the command carries one digit before the point and one after,
// so a level outside 0.0 to 9.9 V is refused and edited again; Esc keeps the level as it was.
int edit_trigger_level(float& level, int y)
{
    char text[16];
    // Filled once, before the loop, so a refused entry comes back as it was typed and can be
    // corrected.
    std::snprintf(text, sizeof text, "%3.1f", double(level));
    for (;;) {
        const int result = edit_value_text(text, y, 4);
        if (result < 0) return result;
        const double typed = std::atof(text);
        char field[10];
        // Serves as a range test only, and the field it builds is dropped: 9.9 passes, 12.5 has
        // too many digits before the point. The level is written only after the test, so the
        // record does not take a refused value.
        if (format_value_field(typed, 1, 1, false, field)) {
            level = float(typed);
            return result;
        }
        say_refusal(range_reason(0, 9.9, 1, "V").c_str());
    }
}

// The trigger levels (TTL input only), and with `filter` the minimum widths and the filter state.
void read_filter_values(int a, ModuleRecord& r, bool filter = true)
{
    // A value is replaced only when its own read returned 1; a failed read leaves what the record
    // held, which after a write is what the user typed.
    ScopedTimeout wait(20);
    for (int i = 0; i < 2; ++i) {
        std::uint32_t w;
        if (filter && read_min_width(a, i, w) == 1) r.min_width[i] = w;
        float v;
        if (r.input_signal == 0 && read_trigger_level(a, i, v) == 1) r.trigger_level[i] = v;
    }
    int d;
    if (filter && read_filter_state(a, d) == 1) r.filter_on = std::int16_t(d);
}

void completed() { message_box(20, 15, "Configuration is completed", kPressAnyKey); }

}  // namespace

int choose_input_signal(ModuleRecord& copy)
{
    // Esc in the list returns 0 with the copy unchanged; a choice returns 1 even if it is the
    // signal already set.
    show_status_lines("<UP/DOWN> item select     <ENTER> confirm   ", "<ESC> exit");
    PickListLook look;
    look.box = list_box(41, 9, 17, 3);
    const int chosen = run_pick_list(look, PickItems(kInputSignalTexts, 2), copy.input_signal);
    if (chosen < 0) return 0;
    copy.input_signal = std::int16_t(chosen);
    return 1;
}

void counter_output_data(SetupSession& session)
{
    const int a = session.address;
    ModuleRecord& r = session.working;
    {
        // A failed read does not stop the page: after the error notice it opens with the outputs
        // and alarm bits the working copy already has.
        ScopedTimeout wait(8);
        int di = 0, dout = 0, state = 0;
        if (read_counter_alarm_and_dio(a, di, dout, state) == 1) {
            r.do_status = std::int16_t(dout);
            // Holds one bit per counter: 2 means that the alarm of counter 1 is on, which locks
            // output 1 below and leaves output 0 free.
            r.alarm_enabled = std::int16_t(state);
        } else {
            white_on_blue();
            put_at(38, 8, " comm error ");
        }
    }
    TwoOutputPage page;
    page.address = a;
    page.bits = r.do_status;
    // The output belongs to its counter's alarm while that is on.
    page.locked = [&r](int output) { return ((r.alarm_enabled >> output) & 1) != 0; };
    r.do_status = std::int16_t(run_two_output_page(page));
    // Only the outputs go into the table here, not the rest of the working copy.
    module_record(a).do_status = r.do_status;
}

void counter_filter_setting(SetupSession& session)
{
    ModuleRecord& r = session.working;
    read_filter_values(session.address, r);
    show_counter_filter_panel(r, 37, 11, true);
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    const bool ttl = r.input_signal == 0;
    // Items 0 and 1 are the trigger levels, 2 and 3 the minimum widths and 4 the filter state, on
    // row 11 + item. Photo input shows no trigger levels, so there the walk starts and wraps at 2.
    const int first = ttl ? 0 : 2;
    int item = first;
    for (;;) {
        char text[16];
        int result;
        if (item < 2) {
            result = edit_trigger_level(r.trigger_level[item], 11 + item);
        } else if (item < 4) {
            std::snprintf(text, sizeof text, "%ld", long(r.min_width[item - 2]));
            result = edit_value_text(text, 11 + item, 7);
            if (result >= 0) {
                const long typed = std::atol(text);
                // The high-level width keeps its old value above what the module can count.
                if (item == 3 || typed <= kHighWidthLimit) r.min_width[item - 2] = std::uint32_t(typed);
            }
        } else {
            white_on_red();
            put_at(69, 15, r.filter_on ? "ENABLE " : "DISABLE");
            const int k = read_four_way_key();
            // Enter (2) opens the list and then counts as 1, so the form moves on to the next item
            // even when the list was left with Esc.
            result = k == 2 ? 1 : k;
            if (k == 2) {
                PickListLook look;
                look.box = list_box(50, 17, 9, 4);
                static const char* const kStates[2] = {"Disable", "Enable "};
                const int chosen = run_pick_list(look, PickItems(kStates, 2), r.filter_on ? 1 : 0);
                if (chosen >= 0) r.filter_on = std::int16_t(chosen);
            }
        }
        // Redraws the panel from the record, which takes the red off the edited value and brings
        // the old width back after a dropped one.
        show_counter_filter_panel(r, 37, 11, true);
        // Esc ends the editing, not the page: the write question still follows.
        if (result < 0) break;
        // The items form a ring. With TTL input 4 goes on to 0 and 0 goes back to 4; with photo
        // input 4 goes on to 2 and 2 goes back to 4.
        item = result == 1 ? (item == 4 ? first : item + 1) : (item == first ? 4 : item - 1);
    }

    ScreenBox box;
    open_box(box,
             BoxLook{20, 10, 50, 8, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black});
    show_counter_filter_panel(r, 22, 11, true);
    const bool yes = ask_eeprom_write(22, 16);
    close_box(box);
    // After a no the edits stay in session.working, while the module and its table entry keep
    // their values.
    if (!yes) return;
    const int a = session.address;
    open_processing_box(box, kProcessingBox, 12, 7, 9, "Now Configuration is processing");
    const BoxCountdown countdown(kProcessingBox);
    // Filled by position, so the order here must follow the members of CounterFilter.
    const CounterFilter f{
        ttl, r.trigger_level[0], r.trigger_level[1], long(r.min_width[0]), long(r.min_width[1]), r.filter_on};
    const char* failure = nullptr;
    const FilterWrite written =
        write_counter_filter(a, wire_address(session.working, a), f, "Configuration failure", failure);
    if (written != FilterWrite::done) {
        close_box(box);
        // Only a refusal is reported here, with the text the write left in failure; any other
        // unfinished result returns without a message from this page. The table is not touched in
        // either case.
        if (written == FilterWrite::refused) message_box(20, 15, failure, kPressAnyKey);
        return;
    }
    // Takes the values as the module now reports them, so that the panel and the table show those
    // rather than just what was typed.
    read_filter_values(a, r);
    close_box(box);
    show_counter_filter_panel(r, 37, 11, true);
    completed();
    module_record(a) = r;
}

void counter_threshold_setting(SetupSession& session)
{
    ModuleRecord& r = session.working;
    if (r.input_signal != 0) {
        say_refusal("Threshold setting: TTL input only", 1);
        return;
    }
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    int item = 0;
    for (;;) {
        const int result = edit_trigger_level(r.trigger_level[item], 11 + item);
        show_counter_filter_panel(r, 37, 11, false);
        if (result < 0) break;
        // With two items, Up and Down both lead to the other one.
        item = 1 - item;
    }
    ScreenBox box;
    open_box(box,
             BoxLook{20, 10, 50, 7, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black});
    // The panel sets its caption one row higher, on 11, and the two levels on 12 and 13, which
    // keeps the question's row 15 free.
    show_counter_filter_panel(r, 22, 12, false);
    const bool yes = ask_eeprom_write(22, 15);
    close_box(box);
    if (!yes) return;
    const int a = session.address;
    int ok;
    {
        ScopedTimeout wait(20);
        ok = set_trigger_levels(a, r.trigger_level[0], r.trigger_level[1]);
    }
    if (ok != 1) {
        message_box(20, 15, "Configuration failure", kPressAnyKey);
        return;
    }
    open_processing_box(box, kProcessingBox, 12, 7, 9, "Now Configuration is processing");
    const BoxCountdown countdown(kProcessingBox);
    // read_back reports its own failure, so a silent module only needs the box closed before the
    // return. The table then keeps the old record.
    const bool answered = read_back(session);
    // The false leaves out widths and filter state, which this page did not write.
    if (answered) read_filter_values(a, r, false);
    close_box(box);
    if (!answered) return;
    completed();
    module_record(a) = r;
}

void counter_signal_input(SetupSession& session)
{
    ModuleRecord& r = session.working;
    // Put back when the command fails, so that the working copy does not show a signal the module
    // has not accepted.
    const int kept = r.input_signal;
    choose_input_signal(r);
    const int a = session.address;
    int ok;
    {
        ScopedTimeout wait(20);
        ok = set_input_signal(a, r.input_signal);
    }
    if (ok != 1) {
        message_box(20, 15, "Counter input setting is fail.", kPressAnyKey);
        r.input_signal = std::int16_t(kept);
        return;
    }
    // Stored as soon as the module has accepted the signal and before the read-back, so a module
    // that stays silent afterwards does not cost the table the change.
    module_record(a) = r;
    if (!read_back(session)) return;
    // The gate level matters in counter mode only. It is sent again after the signal, and a
    // failure here is reported without undoing the signal.
    if (r.range_code == kCounterMode) {
        ScopedTimeout wait(20);
        if (set_gate_level(a, r.gate_level) != 1) message_box(20, 15, "Counter gate setting is fail.", kPressAnyKey);
    }
}

void counter_led_display(SetupSession& session)
{
    if (!counter_has_display(session.working)) {
        say_refusal("This module has no LED display", 2);
        return;
    }
    ModuleRecord& r = session.working;
    const int a = session.address;
    ScreenBox box;
    open_box(box, BoxLook{31, 5, 40, 4, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black});
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(33, 6, "Display channel:");
    put_at(33, 7, "LED value :");
    int item = 0;
    // The field starts at 0 and not at the module's own value, which is not read here. The text
    // outlives a single edit and is shown until the page closes.
    char led[16] = "0";
    for (;;) {
        show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
        const char* source = text_at(TextList(kDisplaySourceTexts), r.led_config);
        if (item == 0) white_on_red();
        else white_on_blue();
        put_at(53, 6, source);
        if (item == 1) white_on_red();
        else white_on_blue();
        // Blanks up to six columns wipe a longer text drawn earlier. The min keeps the unsigned
        // subtraction from wrapping: "42" gets 4 blanks, a text of six or more characters none.
        put_at(53, 7, (std::string(led) + std::string(6 - std::min<std::size_t>(6, std::strlen(led)), ' ')).c_str());
        const KeyCode k = read_key();
        if (k == key::Up || k == key::Down) {
            item = 1 - item;
        } else if (k == key::Esc) {
            break;
        } else if (k == key::Enter && item == 0) {
            PickListLook look;
            look.box = list_box(33, 6, 17, 4);
            static const char* const kSources[3] = {"CH0", "CH1", "External input"};
            const int chosen = run_pick_list(look, PickItems(kSources, 3), r.led_config);
            if (chosen >= 0) {
                ScopedTimeout wait(20);
                // The record follows the module and not the list, so choosing External input opens
                // the value field only once the module has accepted it.
                if (set_display_mode(a, chosen) == 1) r.led_config = std::int16_t(chosen);
                else message_box(20, 15, "LED mode setting failure", kPressAnyKey);
            }
        } else if (k == key::Enter) {
            if (r.led_config != 2) {
                say_refusal("LED value: set Display channel to External input first", 1);
                continue;
            }
            show_status_lines("<0..9 ,.> value input   <ENTER> confirm", "<ESC> exit");
            // Until the module takes the value, or Esc gives up.
            for (;;) {
                white_on_red();
                if (edit_number_text(led, 53, 7, 6) < 0) break;
                double typed = 0;
                char field[10];
                // The value field carries 0 to 99999: outside it nothing is sent and the value is edited again.
                if (read_decimal_prefix(led, typed) && !counter_led_field(typed, field)) {
                    say_refusal(range_reason(0, 99999, 0, "").c_str());
                    continue;
                }
                int ok;
                {
                    ScopedTimeout wait(20);
                    ok = set_led_value(a, led);
                }
                // Any other result is reported and the same text edited again; success or Esc
                // leads back to the choice of item.
                if (ok == 1) break;
                message_box(20, 15, "LED value setting failure", kPressAnyKey);
            }
        }
    }
    close_box(box);
    // There is no EEPROM question on this page: a setting is sent as soon as it is entered, and
    // the table takes the working copy on the way out.
    module_record(a) = r;
}
