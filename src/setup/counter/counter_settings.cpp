/*
 * Runs the counter settings as forms: values are read from the module, edited in session.working,
 * confirmed and then sent as a list of steps. A form is a vector of FormField, whose functions
 * draw a value and handle its keys; the same fields are built again for the write question, so
 * that it shows the edited values. Clearing a count or a latched alarm is not a setting but a
 * request kept in session.requests until its step has run. counter_setting_item picks the form by
 * model and item, and stores the record in the table after a write.
 */
#include "setup/counter/counter_settings.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "link/alarm_commands.hpp"
#include "link/counter_commands.hpp"
#include "link/link_state.hpp"
#include "model/keycodes.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "settings/counter/counter_writes.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/counter/counter_setup.hpp"
#include "shell/editors.hpp"
#include "shell/pick_list.hpp"
#include "shell/refusal.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook list_box(int left, int top, int width, int height)
{
    return BoxLook{left,          top,           width,        height, Colour::Black, Colour::LightGrey,
                   Frame::Single, Colour::Black, Colour::Black};
}
constexpr BoxLook kWriteBox{10,           7, 50, 14, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                            Colour::Black};
constexpr BoxLook kProcessingBox{
    10, 7, 36, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};
constexpr const char* kMenuItems[3] = {"CN0   ", "CN1   ", "SIGNAL"};
constexpr const char* kRunStates[2] = {"STOP ", "START"};
constexpr const char* kClearItems[2] = {"Yes", "No "};
// Shared by the drawing of a value and its editor, so that the typed text lands exactly on the
// shown one.
constexpr int kValueColumn = 46;

// One row of a form. The functions built below keep references into the session, so the session
// must outlive the fields.
struct FormField {
    const char* label;
    std::function<std::string()> text;
    std::function<int(int row)> handler;  // 1 next, 0 previous, -1 leave
};

// Twelve columns is also the width number_field edits in, so a redraw covers whatever was typed
// there. Longer text is not cut.
std::string padded(std::string text)
{
    if (text.size() < 12) text.append(12 - text.size(), ' ');
    return text;
}

// Ten digits hold the largest 32-bit count, 4294967295; 5 is shown as 0000000005.
std::string counter_text(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%010lu", static_cast<unsigned long>(v));
    return text;
}

// The text is asked for at each drawing, so a value changed by the handler shows up without
// further steps.
void draw_field_value(const FormField& f, int row, bool current)
{
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
    put_at(kValueColumn, row, padded(f.text()).c_str());
}

// Waits on a field that is chosen from a list and not typed. Enter runs the list and returns 1, so
// the form moves on whether or not something was picked; keys other than Enter, Up, Down and Esc
// are ignored.
int counter_field_key(const std::function<void()>& list)
{
    cursor_on();
    for (;;) {
        const KeyCode k = read_key();
        if (k == key::Enter) {
            cursor_off();
            list();
            return 1;
        }
        if (k == key::Down) return cursor_off(), 1;
        if (k == key::Up) return cursor_off(), 0;
        if (k == key::Esc) return cursor_off(), -1;
    }
}

void choose_run_state(SetupSession& session, int n)
{
    PickListLook look;
    look.box = list_box(50, 17, 7, 3);
    // The order of kRunStates matters: the index picked is stored as the state itself, 0 for STOP
    // and 1 for START.
    const int chosen = run_pick_list(look, PickItems(kRunStates, 2), session.working.counter_running[n]);
    if (chosen >= 0) session.working.counter_running[n] = std::int16_t(chosen);
}

void choose_clear_request(std::int16_t& flag)
{
    PickListLook look;
    look.box = list_box(50, 17, 4, 3);
    // The list opens on No whatever the flag holds, so Enter alone does not ask for a clear.
    const int chosen = run_pick_list(look, PickItems(kClearItems, 2), 1);
    // Here index and flag run the opposite way: Yes is entry 0 and sets 1. Esc gives a negative
    // index and keeps the flag.
    if (chosen >= 0) flag = std::int16_t(chosen == 0 ? 1 : 0);
}

int number_field(std::uint32_t& value, int row)
{
    char text[32];
    std::snprintf(text, sizeof text, "%010lu", static_cast<unsigned long>(value));
    for (;;) {
        set_colours(Colour::White, Colour::Red, 1);
        // The text was filled before the loop, so after a refusal the editor goes on with what was
        // typed. A fraction is allowed in and cut later: 12.9 is stored as 12.
        const int result = edit_number_text(text, kValueColumn, row, 12);
        // A count is what ten digits hold of 32 bits: no sign, nothing from 4294967296 on.
        const double typed = std::strtod(text, nullptr);
        // Valid text is stored whichever key ended the edit, Esc included. 5000000000 is refused
        // on Enter or an arrow, while Esc gets out with the value unchanged.
        if (typed >= 0 && typed < 4294967296.0) value = counter_number_value(text);
        else if (result != -1) {
            say_refusal(range_reason(0, 4294967295.0, 0, "").c_str());
            continue;  // the typed text stays in the field, edited again
        }              // Esc after a refusal: the value stays as it came
        return result;
    }
}

FormField status_field(SetupSession& session, int n)
{
    // The session is captured by reference and n by value, because n is a parameter that is gone
    // when the functions are called.
    return {"Status            :",
            [&session, n] { return std::string(session.working.counter_running[n] == 1 ? "START" : "STOP "); },
            [&session, n](int) { return counter_field_key([&session, n] { choose_run_state(session, n); }); }};
}
FormField clear_field(SetupSession& session, int n)
{
    return {"Clear count       :",
            [&session, n] { return std::string(session.requests.clear_count[n] == 1 ? "YES" : "NO "); },
            [&session, n](int) {
                return counter_field_key([&session, n] { choose_clear_request(session.requests.clear_count[n]); });
            }};
}
FormField number(const char* label, std::uint32_t& value)
{
    // Both functions work on the record's own member, so an edit is in the working copy at once
    // and no copying back is needed.
    return {label, [&value] { return counter_text(value); }, [&value](int row) { return number_field(value, row); }};
}

std::vector<FormField> alarm_fields(SetupSession& session)
{
    ModuleRecord& r = session.working;
    return {status_field(session, 0),
            clear_field(session, 0),
            number("Max. count        :", r.max_count[0]),
            {"Alarm mode        :",
             [&session] {
                 // Latch counts only while the alarm is enabled; a latch flag left over with the
                 // alarm off still reads Disable.
                 const ModuleRecord& c = session.working;
                 return std::string(!c.alarm_enabled ? "Disable  " : c.alarm_latch ? "Latch    " : "Momentary");
             },
             [&r](int) { return pick_field_key(r, pick::AlarmMode); }},
            number("High alarm value  :", r.alarm_limit[0]),
            number("HiHi alarm value  :", r.alarm_limit[1]),
            {"Clear latch alarm :",
             [&session] { return std::string(session.requests.counter_clear_latch == 1 ? "YES" : "NO "); },
             [&session](int) {
                 return counter_field_key([&session] { choose_clear_request(session.requests.counter_clear_latch); });
             }}};
}

std::vector<FormField> basic_fields(SetupSession& session)
{
    // Counter 1 has no alarm rows in this form.
    return {status_field(session, 1), clear_field(session, 1),
            number("Max. count        :", session.working.max_count[1])};
}

std::vector<FormField> preset_fields(SetupSession& session, int n)
{
    ModuleRecord& r = session.working;
    return {
        status_field(session, n),
        clear_field(session, n),
        number("Max. count        :", r.max_count[n]),
        {"Preset mode       :", [&r, n] { return std::string((r.alarm_enabled >> n) & 1 ? "Enable   " : "Disable  "); },
         [&r, n](int) {
             // The pick works through a pointer to int while the record holds 16 bits, hence the
             // local copy, which has to be stored back after the pick. context.bit names this
             // counter's bit in it.
             int flags = r.alarm_enabled;
             PickContext context;
             context.flag = &flags;
             context.bit = n;
             const int result = pick_field_key(r, pick::CounterAlarm, context);
             r.alarm_enabled = std::int16_t(flags);
             return result;
         }},
        number("Preset value      :", r.alarm_limit[n]),
        number("Initial value     :", r.preset_value[n])};
}

// Draws the fields and then hands the keys to the current field's handler until one returns below
// zero. The handlers change the session directly, so leaving with Esc undoes nothing; whether the
// values are sent is asked later by the write functions.
void run_form(std::vector<FormField> fields, const BoxLook& look)
{
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    ScreenBox box;
    open_box(box, look);
    // The first row inside the frame; field i stands on top + i.
    const int top = look.top + 1;
    const int count = int(fields.size());
    for (int i = 0; i < count; ++i) {
        set_colours(Colour::Yellow, Colour::Blue, 0);
        put_at(22, top + i, fields[std::size_t(i)].label);
        draw_field_value(fields[std::size_t(i)], top + i, false);
    }
    int current = 0;
    for (;;) {
        const FormField& f = fields[std::size_t(current)];
        draw_field_value(f, top + current, true);
        const int result = f.handler(top + current);
        // Drawn again without the red before the form moves on, now with the value the handler
        // left.
        draw_field_value(f, top + current, false);
        if (result < 0) break;
        // Wraps at both ends: with 7 fields 6 goes on to 0, and 0 goes back to (0 + 7 - 1) % 7 =
        // 6. Adding count keeps the left side from going negative.
        current = result == 1 ? (current + 1) % count : (current + count - 1) % count;
    }
    close_box(box);
}

BoxLook form_box(int top, int height, Colour frame)
{
    return BoxLook{21, top, 40, height, Colour::Black, Colour::Blue, Frame::Single, frame, Colour::Black};
}

// The fixed base 10 keeps leading zeros from being read as octal: "0000000010" is 10. Text without
// digits gives 0.
std::uint32_t decimal_value(const std::string& text) { return std::uint32_t(std::strtoul(text.c_str(), nullptr, 10)); }

void read_counter_basics(SetupSession& session, int address, int n)
{
    ModuleRecord& r = session.working;
    ScopedTimeout wait(20);
    std::uint32_t max = 0;
    // Read into a local first, so that a failed read leaves the working copy's value in the form.
    if (read_max_count(address, n, max) == 1) r.max_count[n] = max;
    int state = 0;
    if (read_counter_running(address, n, state) == 1) r.counter_running[n] = std::int16_t(state);
}

void read_limits(SetupSession& session, int address)
{
    ModuleRecord& r = session.working;
    ScopedTimeout wait(20);
    std::string text;
    if (read_alarm_limit_0(address, text) == 1) r.alarm_limit[0] = decimal_value(text);
    if (read_alarm_limit_1(address, text) == 1) r.alarm_limit[1] = decimal_value(text);
}

void run_steps(const SetupSession& session, const std::vector<CounterStep>& steps)
{
    // A failed step gets its message through this callback, with the text that belongs to the
    // step.
    run_counter_steps(steps, wire_address(session.working, session.address), kNoAnswerLine1,
                      [](const char* failure) { message_box(20, 15, failure, kPressAnyKey); });
}

// The EEPROM question over the form's labels and values; true for yes.
bool confirm_form(const std::vector<FormField>& fields)
{
    ScreenBox box;
    open_box(box, kWriteBox);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        set_colours(Colour::Yellow, Colour::Blue, 0);
        // Rows start at 9, so the seven alarm fields reach row 15, just above the question on 16.
        // An eighth field would be written over by the question.
        put_at(12, 9 + int(i), fields[i].label);
        set_colours(Colour::White, Colour::Blue, 0);
        put_at(34, 9 + int(i), padded(fields[i].text()).c_str());
    }
    const bool yes = ask_eeprom_write(12, 16);
    close_box(box);
    return yes;
}

// Confirms, runs the steps and announces the completion. Returns 0 after a no, before a step has
// run, and 1 once the steps have been run; the callers store the record in the table only for 1.
int write_sequence(SetupSession& session, const std::vector<FormField>& fields, const std::vector<CounterStep>& steps,
                   const char* completion)
{
    if (!confirm_form(fields)) return 0;
    ScreenBox box;
    open_processing_box(box, kProcessingBox, 12, 11, 13, "Now counter setting is processing");
    const BoxCountdown countdown(kProcessingBox);
    run_steps(session, steps);
    close_box(box);
    message_box(20, 15, completion, kPressAnyKey);
    // Taken down after the run, so that the next write does not clear the latch again unasked.
    // After a no the request stays set and the form shows YES again.
    session.requests.counter_clear_latch = 0;
    return 1;
}

CounterStep run_step(const SetupSession& session, int n, const char* failure)
{
    // The run state is copied into the step here, so the step list must be built after the form
    // has closed.
    return counter_run_step(session.address, n, session.working.counter_running[n], failure);
}
CounterStep clear_step(SetupSession& session, int n)
{
    return {20,
            [&session, n] {
                // The request is looked at when the step runs, not when the list is built; -1
                // stands for nothing to do.
                if (session.requests.clear_count[n] != 1) return -1;
                // Taken down before the command goes out, so that one request sends one clear.
                session.requests.clear_count[n] = 0;
                return clear_counter(session.address, n);
            },
            0, true, "Counter clear setting error"};
}
CounterStep max_step(const SetupSession& session, int n, bool read_back)
{
    return counter_max_step(session.address, n, session.working.max_count[n], read_back);
}

}  // namespace

std::uint32_t counter_number_value(const char* text)
{
    // Cuts the number towards zero and wraps it into 32 bits: 12.9 gives 12, 4294967297 gives 1
    // and -1 gives 4294967295. Text that is not a number gives 0.
    const double v = std::strtod(text, nullptr);
    // Infinity and NaN have to go first: fmod would make NaN of them, and converting that to an
    // integer is undefined.
    if (!std::isfinite(v)) return 0;
    double t = std::fmod(std::trunc(v), 4294967296.0);
    // fmod keeps the sign of its first operand, so a negative remainder is lifted into 0 to
    // 4294967295 before the conversion.
    if (t < 0) t += 4294967296.0;
    return std::uint32_t(t);
}

void counter_settings_menu(SetupSession& session)
{
    show_status_lines("<UP/DOWN> item select     <ENTER> confirm   ", "<ESC> exit");
    PickListLook look;
    look.box = list_box(50, 5, 10, 4);
    look.help_each_key = false;
    int item = 0;
    run_pick_list(look, PickItems(kMenuItems, 3), item, [&](int chosen) {
        // The list is taken off the screen while the chosen form runs and put back afterwards.
        // Stay keeps the menu open for another choice.
        hide_pick_list();
        counter_setting_item(session, chosen);
        show_pick_list_again();
        return PickStep::Stay;
    });
}

void counter_setting_item(SetupSession& session, int item)
{
    const int address = session.address;
    ModuleRecord& r = session.working;
    if (item == 2) {
        const int kept = r.input_signal;
        choose_input_signal(r);
        int ok;
        {
            ScopedTimeout wait(20);
            ok = set_input_signal(address, r.input_signal);
        }
        if (ok != 1) {
            message_box(20, 15, "Counter input setting is fail.", kPressAnyKey);
            // On failure the old signal is put back before the record goes into the table just
            // below, so the table does not take a refused one.
            r.input_signal = std::int16_t(kept);
        }
        module_record(address) = r;
        return;
    }
    int written;
    // Only items 0 and 1 get this far. A module with a display has an alarm form for counter 0 and
    // a short one for counter 1; the others use the preset form for both, with item as the counter
    // number.
    if (counter_has_display(r)) {
        if (item == 0) {
            alarm_counter_form(session);
            written = write_alarm_counter_settings(session);
        } else {
            basic_counter_form(session);
            written = write_basic_counter_settings(session);
        }
    } else {
        preset_counter_form(session, item);
        written = write_preset_counter_settings(session, item);
    }
    // After a no the edits remain in the working copy, but the table keeps the earlier record.
    if (written == 1) module_record(address) = r;
}

void alarm_counter_form(SetupSession& session)
{
    const int address = session.address;
    read_counter_basics(session, address, 0);
    {
        ScopedTimeout wait(20);
        int di, dout, on, latch;
        // The four results are used only when the read returned 1, as they are not initialised.
        // The two I/O states are read along and not needed here.
        if (read_alarm_and_dio(address, di, dout, on, latch) == 1) {
            session.working.alarm_enabled = std::int16_t(on);
            session.working.alarm_latch = std::int16_t(latch);
        }
    }
    read_limits(session, address);
    run_form(alarm_fields(session), form_box(10, 8, Colour::Yellow));
}

void basic_counter_form(SetupSession& session)
{
    // Reads before the form opens, so that it starts from the module's present values.
    read_counter_basics(session, session.address, 1);
    run_form(basic_fields(session), form_box(8, 4, Colour::Black));
}

void preset_counter_form(SetupSession& session, int counter)
{
    const int address = session.address;
    read_counter_basics(session, address, counter);
    ModuleRecord& r = session.working;
    {
        ScopedTimeout wait(20);
        int di, dout, state;
        // The whole mask is taken, with the bits of both counters, so that changing one counter's
        // bit in the form keeps the other's.
        if (read_counter_alarm_and_dio(address, di, dout, state) == 1) r.alarm_enabled = std::int16_t(state);
    }
    read_limits(session, address);
    {
        ScopedTimeout wait(20);
        std::string text;
        for (int n = 0; n < 2; ++n) {
            // Marks the value as not read. A 32-bit count widened to 64 bits cannot equal -1, so
            // the write step then sees a difference and sends the initial value.
            session.counter_initial_read[n] = -1;
            if (read_preset_value(address, n, text) == 1) {
                r.preset_value[n] = decimal_value(text);
                session.counter_initial_read[n] = r.preset_value[n];
            }
        }
    }
    run_form(preset_fields(session, counter), form_box(10, 8, Colour::Yellow));
}

int write_preset_counter_settings(SetupSession& session, int n)
{
    const int a = session.address;
    const ModuleRecord& r = session.working;
    // The values are copied into most of these steps here, while the clear step reads its request
    // when it runs. The step for the initial value is added only when needed, which is why the
    // list is not const.
    std::vector<CounterStep> steps = {
        run_step(session, n, "Counter run mode setting ebror"),
        clear_step(session, n),
        max_step(session, n, true),
        counter_limit_step(a, n, r.alarm_limit[n],
                           n == 0 ? "Ch0 Alarm limit setting error" : "Ch1 Alarm limit setting error"),
    };
    // The module loads its initial value at the next count clear; sent only when it was changed (or
    // could not be read), so that a change elsewhere on the form leaves it as it is.
    if (session.counter_initial_read[n] != std::int64_t(r.preset_value[n]))
        steps.push_back(counter_preset_step(
            a, n, r.preset_value[n], n == 0 ? "Ch0 Preset value setting error" : "Ch1 preset value setting error"));
    // Added after the optional step, so the alarm state is sent last, when limit and initial value
    // have already gone out.
    steps.push_back(counter_alarm_state_step(a, n, r.alarm_enabled));
    return write_sequence(session, preset_fields(session, n), steps, "Counter setting is complete");
}

int write_alarm_counter_settings(SetupSession& session)
{
    const int a = session.address;
    const ModuleRecord& r = session.working;
    // Run state, clear and maximum come first, then both limits and the mode; clearing the latch
    // is last, after the mode has been sent. The alarm being off takes precedence over the latch
    // flag when the mode is chosen.
    const std::vector<CounterStep> steps = {
        run_step(session, 0, "Counter run mode setting ebror"),
        clear_step(session, 0),
        max_step(session, 0, true),
        counter_limit_step(a, 0, r.alarm_limit[0], "High alarm setting error"),
        counter_limit_step(a, 1, r.alarm_limit[1], "Low alarm setting error"),
        counter_alarm_mode_step(a, !r.alarm_enabled ? kAlarmOff
                                   : r.alarm_latch  ? kAlarmLatching
                                                    : kAlarmMomentary),
        {20,
         [&session] {
             if (session.requests.counter_clear_latch != 1) return -1;
             const ModuleRecord& now = session.working;
             // Only a latched alarm can be cleared: anything else is reported, nothing sent.
             if (!(now.alarm_enabled && now.alarm_latch)) return 0;
             // With this step's count, as every read-back of the sequence.
             read_configuration_back(wire_address(now, session.address), kNoAnswerLine1, ReportPlace::setup_page, 20);
             return clear_latched_alarm(session.address);
         },
         1000, false, "Alarm clear setting error"},
    };
    return write_sequence(session, alarm_fields(session), steps, "Counter#0 setting is complete");
}

int write_basic_counter_settings(SetupSession& session)
{
    // No limits or alarm mode for this counter, and unlike the other two sequences the maximum is
    // sent with read_back false.
    const std::vector<CounterStep> steps = {run_step(session, 1, "Counter run mode setting error"),
                                            clear_step(session, 1), max_step(session, 1, false)};
    return write_sequence(session, basic_fields(session), steps, "Counter#1 setting is complete");
}
