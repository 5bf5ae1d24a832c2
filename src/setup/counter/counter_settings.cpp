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
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

std::int16_t ClearCountRequest[2] = {0, 0};
std::int16_t ClearLatchRequest = 0;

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
constexpr int kValueColumn = 46;

struct FormField {
    const char* label;
    std::function<std::string()> text;
    std::function<int(int row)> handler;  // 1 next, 0 previous, -1 leave
};

std::string padded(std::string text)
{
    if (text.size() < 12) text.append(12 - text.size(), ' ');
    return text;
}

std::string counter_text(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%010lu", static_cast<unsigned long>(v));
    return text;
}

void draw_field_value(const FormField& f, int row, bool current)
{
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
    put_at(kValueColumn, row, padded(f.text()).c_str());
}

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

void choose_run_state(int n)
{
    PickListLook look;
    look.box = list_box(50, 17, 7, 3);
    const int chosen = run_pick_list(look, PickItems(kRunStates, 2), SetupWorkingCopy.counter_running[n]);
    if (chosen >= 0) SetupWorkingCopy.counter_running[n] = std::int16_t(chosen);
}

void choose_clear_request(std::int16_t& flag)
{
    PickListLook look;
    look.box = list_box(50, 17, 4, 3);
    const int chosen = run_pick_list(look, PickItems(kClearItems, 2), 1);
    if (chosen >= 0) flag = std::int16_t(chosen == 0 ? 1 : 0);
}

int number_field(std::uint32_t& value, int row)
{
    char text[32];
    std::snprintf(text, sizeof text, "%010lu", static_cast<unsigned long>(value));
    set_colours(Colour::White, Colour::Red, 1);
    const int result = edit_number_text(text, kValueColumn, row, 12);
    value = counter_number_value(text);
    return result;
}

FormField status_field(int n)
{
    return {"Status            :",
            [n] { return std::string(SetupWorkingCopy.counter_running[n] == 1 ? "START" : "STOP "); },
            [n](int) { return counter_field_key([n] { choose_run_state(n); }); }};
}
FormField clear_field(int n)
{
    return {"Clear count       :", [n] { return std::string(ClearCountRequest[n] == 1 ? "YES" : "NO "); },
            [n](int) { return counter_field_key([n] { choose_clear_request(ClearCountRequest[n]); }); }};
}
FormField number(const char* label, std::uint32_t& value)
{
    return {label, [&value] { return counter_text(value); }, [&value](int row) { return number_field(value, row); }};
}

std::vector<FormField> alarm_fields()
{
    ModuleRecord& r = SetupWorkingCopy;
    return {status_field(0),
            clear_field(0),
            number("Max. count        :", r.max_count[0]),
            {"Alarm mode        :",
             [] {
                 const ModuleRecord& c = SetupWorkingCopy;
                 return std::string(!c.alarm_enabled ? "Disable  " : c.alarm_latch ? "Latch    " : "Momentary");
             },
             [](int) { return pick_field_key(pick::AlarmMode); }},
            number("High alarm value  :", r.alarm_limit[0]),
            number("HiHi alarm value  :", r.alarm_limit[1]),
            {"Clear latch alarm :", [] { return std::string(ClearLatchRequest == 1 ? "YES" : "NO "); },
             [](int) { return counter_field_key([] { choose_clear_request(ClearLatchRequest); }); }}};
}

std::vector<FormField> basic_fields()
{
    return {status_field(1), clear_field(1), number("Max. count        :", SetupWorkingCopy.max_count[1])};
}

std::vector<FormField> preset_fields(int n)
{
    ModuleRecord& r = SetupWorkingCopy;
    return {status_field(n),
            clear_field(n),
            number("Max. count        :", r.max_count[n]),
            {"Preset mode       :",
             [n] { return std::string((SetupWorkingCopy.alarm_enabled >> n) & 1 ? "Enable   " : "Disable  "); },
             [n](int) {
                 int flags = SetupWorkingCopy.alarm_enabled;
                 PickContext context;
                 context.flag = &flags;
                 context.bit = n;
                 const int result = pick_field_key(pick::CounterAlarm, context);
                 SetupWorkingCopy.alarm_enabled = std::int16_t(flags);
                 return result;
             }},
            number("Preset value      :", r.alarm_limit[n]),
            number("Initial value     :", r.preset_value[n])};
}

void run_form(std::vector<FormField> fields, const BoxLook& look)
{
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    ScreenBox box;
    open_box(box, look);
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
        draw_field_value(f, top + current, false);
        if (result < 0) break;
        current = result == 1 ? (current + 1) % count : (current + count - 1) % count;
    }
    close_box(box);
}

BoxLook form_box(int top, int height, Colour frame)
{
    return BoxLook{21, top, 40, height, Colour::Black, Colour::Blue, Frame::Single, frame, Colour::Black};
}

std::uint32_t decimal_value(const std::string& text) { return std::uint32_t(std::strtoul(text.c_str(), nullptr, 10)); }

void read_counter_basics(int address, int n)
{
    ModuleRecord& r = SetupWorkingCopy;
    ScopedTimeout wait(20);
    std::uint32_t max = 0;
    if (read_max_count(address, n, max) == 1) r.max_count[n] = max;
    int state = 0;
    if (read_counter_running(address, n, state) == 1) r.counter_running[n] = std::int16_t(state);
}

void read_limits(int address)
{
    ModuleRecord& r = SetupWorkingCopy;
    ScopedTimeout wait(20);
    std::string text;
    if (read_alarm_limit_0(address, text) == 1) r.alarm_limit[0] = decimal_value(text);
    if (read_alarm_limit_1(address, text) == 1) r.alarm_limit[1] = decimal_value(text);
}

void run_steps(const std::vector<CounterStep>& steps)
{
    const bool at_00 = SetupWorkingCopy.answers_at_00 == 1;
    run_counter_steps(steps, at_00 ? 0 : SelectedAddress, kNoAnswerLine1,
                      [](const char* failure) { message_box(20, 15, failure, kPressAnyKey); });
}

// The EEPROM question over the form's labels and values; true for yes.
bool confirm_form(const std::vector<FormField>& fields)
{
    ScreenBox box;
    open_box(box, kWriteBox);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        set_colours(Colour::Yellow, Colour::Blue, 0);
        put_at(12, 9 + int(i), fields[i].label);
        set_colours(Colour::White, Colour::Blue, 0);
        put_at(34, 9 + int(i), padded(fields[i].text()).c_str());
    }
    const bool yes = ask_eeprom_write(12, 16);
    close_box(box);
    return yes;
}

int write_sequence(const std::vector<FormField>& fields, const std::vector<CounterStep>& steps, const char* completion)
{
    if (!confirm_form(fields)) return 0;
    ScreenBox box;
    open_processing_box(box, kProcessingBox, 12, 11, 13, "Now counter setting is processing");
    run_steps(steps);
    close_box(box);
    message_box(20, 15, completion, kPressAnyKey);
    ClearLatchRequest = 0;
    return 1;
}

CounterStep run_step(int n, const char* failure)
{
    return counter_run_step(SelectedAddress, n, SetupWorkingCopy.counter_running[n], failure);
}
CounterStep clear_step(int n)
{
    return {20,
            [n] {
                if (ClearCountRequest[n] != 1) return -1;
                ClearCountRequest[n] = 0;
                return clear_counter(SelectedAddress, n);
            },
            0, true, "Counter clear setting error"};
}
CounterStep max_step(int n, bool read_back)
{
    return counter_max_step(SelectedAddress, n, SetupWorkingCopy.max_count[n], read_back);
}

}  // namespace

std::uint32_t counter_number_value(const char* text)
{
    const double v = std::strtod(text, nullptr);
    if (!std::isfinite(v)) return 0;
    double t = std::fmod(std::trunc(v), 4294967296.0);
    if (t < 0) t += 4294967296.0;
    return std::uint32_t(t);
}

void reset_counter_settings_state()
{
    ClearCountRequest[0] = ClearCountRequest[1] = 0;
    ClearLatchRequest = 0;
}

void counter_settings_menu(int address)
{
    show_status_lines("<UP/DOWN> item select     <ENTER> confirm   ", "<ESC> exit");
    PickListLook look;
    look.box = list_box(50, 5, 10, 4);
    look.help_each_key = false;
    int item = 0;
    run_pick_list(look, PickItems(kMenuItems, 3), item, [&](int chosen) {
        hide_pick_list();
        counter_setting_item(chosen, address);
        show_pick_list_again();
        return PickStep::Stay;
    });
}

void counter_setting_item(int item, int address)
{
    ModuleRecord& r = SetupWorkingCopy;
    if (item == 2) {
        const int kept = r.input_signal;
        choose_input_signal();
        int ok;
        {
            ScopedTimeout wait(20);
            ok = set_input_signal(address, r.input_signal);
        }
        if (ok != 1) {
            message_box(20, 15, "Counter input setting is fail.", kPressAnyKey);
            r.input_signal = std::int16_t(kept);
        }
        module_record(address) = r;
        return;
    }
    int written;
    if (counter_has_display()) {
        if (item == 0) {
            alarm_counter_form(address);
            written = write_alarm_counter_settings();
        } else {
            basic_counter_form(address);
            written = write_basic_counter_settings();
        }
    } else {
        preset_counter_form(address, item);
        written = write_preset_counter_settings(item);
    }
    if (written == 1) module_record(address) = r;
}

void alarm_counter_form(int address)
{
    read_counter_basics(address, 0);
    {
        ScopedTimeout wait(20);
        int di, dout, on, latch;
        if (read_alarm_and_dio(address, di, dout, on, latch) == 1) {
            SetupWorkingCopy.alarm_enabled = std::int16_t(on);
            SetupWorkingCopy.alarm_latch = std::int16_t(latch);
        }
    }
    read_limits(address);
    run_form(alarm_fields(), form_box(10, 8, Colour::Yellow));
}

void basic_counter_form(int address)
{
    read_counter_basics(address, 1);
    run_form(basic_fields(), form_box(8, 4, Colour::Black));
}

void preset_counter_form(int address, int counter)
{
    read_counter_basics(address, counter);
    ModuleRecord& r = SetupWorkingCopy;
    {
        ScopedTimeout wait(20);
        int di, dout, state;
        if (read_counter_alarm_and_dio(address, di, dout, state) == 1) r.alarm_enabled = std::int16_t(state);
    }
    read_limits(address);
    {
        ScopedTimeout wait(20);
        std::string text;
        for (int n = 0; n < 2; ++n)
            if (read_preset_value(address, n, text) == 1) r.preset_value[n] = decimal_value(text);
    }
    run_form(preset_fields(counter), form_box(10, 8, Colour::Yellow));
}

int write_preset_counter_settings(int n)
{
    const int a = SelectedAddress;
    const ModuleRecord& r = SetupWorkingCopy;
    const std::vector<CounterStep> steps = {
        run_step(n, "Counter run mode setting ebror"),
        clear_step(n),
        max_step(n, true),
        counter_limit_step(a, n, r.alarm_limit[n],
                           n == 0 ? "Ch0 Alarm limit setting error" : "Ch1 Alarm limit setting error"),
        counter_preset_step(a, n, r.preset_value[n],
                            n == 0 ? "Ch0 Preset value setting error" : "Ch1 preset value setting error"),
        counter_alarm_state_step(a, n, r.alarm_enabled),
    };
    return write_sequence(preset_fields(n), steps, "Counter setting is complete");
}

int write_alarm_counter_settings()
{
    const int a = SelectedAddress;
    const ModuleRecord& r = SetupWorkingCopy;
    const std::vector<CounterStep> steps = {
        run_step(0, "Counter run mode setting ebror"),
        clear_step(0),
        max_step(0, true),
        counter_limit_step(a, 0, r.alarm_limit[0], "High alarm setting error"),
        counter_limit_step(a, 1, r.alarm_limit[1], "Low alarm setting error"),
        counter_alarm_mode_step(a, !r.alarm_enabled ? kAlarmOff
                                   : r.alarm_latch  ? kAlarmLatching
                                                    : kAlarmMomentary),
        {20,
         [] {
             if (ClearLatchRequest != 1) return -1;
             const ModuleRecord& now = SetupWorkingCopy;
             // Only a latched alarm can be cleared: anything else is reported, nothing sent.
             if (!(now.alarm_enabled && now.alarm_latch)) return 0;
             // With this step's count, as every read-back of the sequence.
             read_configuration_back(wire_address(now, SelectedAddress), kNoAnswerLine1, ReportPlace::setup_page, 20);
             return clear_latched_alarm(SelectedAddress);
         },
         1000, false, "Alarm clear setting error"},
    };
    return write_sequence(alarm_fields(), steps, "Counter#0 setting is complete");
}

int write_basic_counter_settings()
{
    const std::vector<CounterStep> steps = {run_step(1, "Counter run mode setting error"), clear_step(1),
                                            max_step(1, false)};
    return write_sequence(basic_fields(), steps, "Counter#1 setting is complete");
}
