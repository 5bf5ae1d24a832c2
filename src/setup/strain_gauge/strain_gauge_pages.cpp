/*
 * Handles the digital outputs and the alarm of a strain gauge module. The output page reads the
 * module's status first and sends every accepted toggle at once. The alarm page only collects
 * changes in session.working; after a yes to the EEPROM question they are sent together and the
 * copy is stored in the module table. The request to clear the latch is kept apart from the
 * record, in session.requests, and lasts for one visit to the page.
 */
#include "setup/strain_gauge/strain_gauge_pages.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "link/code_tables.hpp"
#include "link/link_state.hpp"
#include "link/strain_gauge_commands.hpp"
#include "link/value_fields.hpp"
#include "model/keycodes.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "settings/strain_gauge/gauge_alarm_write.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setting_panels.hpp"
#include "setup/common/setup_helpers.hpp"
#include "setup/strain_gauge/strain_gauge_panel.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/help.hpp"
#include "shell/refusal.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook kConfirmBox{10,           7, 50, 14, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                              Colour::Black};

// The status into the working copy; false, with the copy as it was, when the module did not answer.
bool read_status(SetupSession& session)
{
    ModuleRecord& c = session.working;
    // The answer goes into locals first, so a failed read cannot leave the copy half updated.
    int dout = 0, on = 0, latch = 0;
    ScopedTimeout wait(8);
    if (gauge_read_status(session.address, dout, on, latch) != 1) return false;
    c.do_status = std::int16_t(dout);
    c.alarm_enabled = std::int16_t(on);
    c.alarm_latch = std::int16_t(latch);
    return true;
}

// The limit field carries five digits in all, the range's alarm decimals after the point.
std::string limit_reason(int range_code)
{
    const int d = alarm_decimals(range_code);
    double high = 100000;
    // With two alarm decimals, 100000 is divided down to 1000, and taking off 0.01 leaves 999.99,
    // the largest value of five digits. With none it is 99999. The lower bound is the same number
    // negated.
    for (int i = 0; i < d; ++i) high /= 10;
    high -= std::pow(10.0, -d);
    return range_reason(-high, high, d, range_unit(range_code));
}

// A limit typed in place; the text is the new limit on every exit. A typed limit the limit command
// cannot carry is refused with the field's range and edited again; Esc then keeps the limit as it was.
FieldMove edit_limit(float& limit, int range_code, int y)
{
    char text[31];
    // Filled once, outside the loop, so a refused entry stays in the field to be corrected. A
    // limit of 12.5 starts as "12.5000".
    std::snprintf(text, sizeof text, "%.4f", double(limit));
    for (;;) {
        set_colours(Colour::White, Colour::Red, 1);
        const int result = edit_number_text(text, 62, y, 13);
        const double typed = read_decimal_text(text);
        char field[10];
        // A range without alarm decimals sends no limit whatever is typed: nothing to refuse.
        if (alarm_decimals(range_code) >= 0 && !gauge_value_field(typed, range_code, kGaugeHighLimit, field)) {
            // Esc on a value that cannot be sent skips the refusal and leaves limit unassigned, so
            // the user is never trapped in the field.
            if (result != -1) {
                say_refusal(limit_reason(range_code).c_str());
                continue;
            }
        } else {
            limit = float(typed);
        }
        return result == 1 ? FieldMove::Next : result == 0 ? FieldMove::Previous : FieldMove::Leave;
    }
}

bool confirmed()
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(12, 19, "Write setting to EEPROM of the module (Y/N)?");
    // Only y and n end the loop. Esc is answered with the refusal too, so leaving without writing
    // takes an n.
    for (;;) {
        const int k = read_key();
        if (k == 'y' || k == 'Y') return true;
        if (k == 'n' || k == 'N') return false;
        say_refusal(kYesNoReason);
    }
}

bool ask_to_write(const SetupSession& session)
{
    const ModuleRecord& c = session.working;
    ScreenBox box;
    open_box(box, kConfirmBox);
    const char* labels[] = {"Alarm setting   : ", "High alarm value: ", "Low alarm value : ", "Clear latch alarm: "};
    set_colours(Colour::Yellow, Colour::Blue, 0);
    for (int i = 0; i < 4; ++i) put_at(12, 9 + i, labels[i]);
    set_colours(Colour::White, Colour::Blue, 0);
    // The enable flag is tested first: a disabled alarm shows "Disable" whatever the latch flag
    // holds.
    put_at(34, 9, c.alarm_enabled == 0 ? "Disable" : c.alarm_latch ? "Latch   " : "Momentary");
    put_at(34, 10, format_limit(c, c.high_alarm).c_str());
    put_at(34, 11, format_limit(c, c.low_alarm).c_str());
    put_at(34, 12, session.requests.gauge_clear_latch ? "Yes" : "No ");
    const bool yes = confirmed();
    close_box(box);
    return yes;
}

void write_alarm(SetupSession& session)
{
    const int a = session.address;
    ModuleRecord& c = session.working;
    ScreenBox box;
    wait_box(box, "Now alarm setting is processing", 20, 12, 1);
    // wait_box's box: 36 wide from (20, 12).
    const BoxLook look{.left = 20, .top = 12, .width = 36, .height = 10};
    const BoxCountdown countdown(look);
    // The values are matched to the members by position, so this order has to follow the
    // declaration of GaugeAlarm.
    const GaugeAlarm alarm{c.alarm_enabled, c.alarm_latch, c.high_alarm,
                           c.low_alarm,     c.range_code,  session.requests.gauge_clear_latch != 0};
    write_gauge_alarm(a, wire_address(c, a), alarm,
                      [](const char* failure) { message_box(20, 15, failure, kPressAnyKey); });
    box_countdown_wait(look, 200);
    wait_box(box, "", 0, 0, 0);
    message_box(20, 15, "Alarm setting is complete", kPressAnyKey);
    module_record(a) = c;
}

}  // namespace

void edit_gauge_outputs(SetupSession& session)
{
    const HelpTopic topic(HelpScreen::strain_gauge);
    const int a = session.address;
    ModuleRecord& c = session.working;
    // Refreshes the output bits and the alarm flag used below. Without an answer the page starts
    // from what the copy already held.
    read_status(session);
    show_status_lines("<UP/DOWN> channel select   <SPACE> change DO status", "<ESC> exit");
    // Bit n is output DOn. The toggles work on this local mask, and the copy receives it on Esc.
    int bits = c.do_status & 0x0F;
    int current = 0;
    for (;;) {
        draw_gauge_outputs(bits, current);
        const KeyCode k = read_key();
        // Adding 3 steps back by one without going negative: from 0 it gives 3, the last output.
        if (k == key::Up) current = (current + 3) % 4;
        else if (k == key::Down) current = (current + 1) % 4;
        else if (k == key::Esc) {
            c.do_status = std::int16_t(bits);
            draw_gauge_outputs(bits, -1);
            return;
        } else if (k == ' ') {
            if (current < 2) {
                if (c.alarm_enabled) {  // DO0 and DO1 are the alarm's: ignored as ever, now said
                    say_refusal(kAlarmOwnsOutputs, 0);
                    continue;
                }
                bits ^= 1 << current;
                ScopedTimeout wait(current == 0 ? 4 : 8);
                // Outputs are sent in pairs, so the neighbour's bit goes along unchanged. The last
                // argument picks the pair: 0 for DO0 and DO1, 1 for DO2 and DO3. Switching on DO2
                // with mask 1001 gives 1101, and the upper pair is sent as 1 * 2 + 1 = 3.
                gauge_set_digital_output(a, ((bits >> 1) & 1) * 2 + (bits & 1), 0);
            } else {
                bits ^= 1 << current;
                ScopedTimeout wait(8);
                gauge_set_digital_output(a, ((bits >> 3) & 1) * 2 + ((bits >> 2) & 1), 1);
            }
        }
    }
}

void edit_gauge_alarm(SetupSession& session)
{
    const HelpTopic topic(HelpScreen::strain_gauge);
    ModuleRecord& c = session.working;
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    // Points the Yes/No list at the session's request flag, since the answer is not part of the
    // module record.
    const PickContext request{&session.requests.gauge_clear_latch};
    const SetupSession& s = session;
    std::array<Field, 4> fields{{
        {[&s](bool current) { draw_gauge_alarm_item(s, 0, current); },
         [&c] { return pick_field_move(c, pick::AlarmMode); }},
        {[&s](bool current) { draw_gauge_alarm_item(s, 1, current); },
         [&c] { return edit_limit(c.high_alarm, c.range_code, 12); }},
        {[&s](bool current) { draw_gauge_alarm_item(s, 2, current); },
         [&c] { return edit_limit(c.low_alarm, c.range_code, 13); }},
        {[&s](bool current) { draw_gauge_alarm_item(s, 3, current); },
         [&c, &request] { return pick_field_move(c, pick::YesNo, request); }},
    }};
    run_field_page(fields);
    // On n nothing is sent and the table keeps its record, but the edits remain in the working
    // copy.
    if (ask_to_write(session)) write_alarm(session);
    // Cleared after either answer, so a later visit does not clear the latch unasked.
    session.requests.gauge_clear_latch = 0;
}
