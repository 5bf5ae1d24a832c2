#include "setup/common/alarm_setting.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "link/alarm_commands.hpp"
#include "link/code_tables.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "link/value_fields.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "settings/common/setting_step.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setting_panels.hpp"
#include "setup/common/setup_helpers.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/refusal.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kValueColumn = 62;
constexpr int kLimitWidth = 13;
constexpr BoxLook kSummaryBox{10,           7, 50, 14, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                              Colour::Black};
constexpr BoxLook kProcessingBox{
    10, 7, 36, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};
const char* const kAlarmLabels[5] = {"Alarm setting       : ", "High alarm value    : ", "Low alarm value     : ",
                                     "Clear latch alarm   : ", "Clear event counter : "};

void colours(bool current)
{
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
}

const char* mode_text(const ModuleRecord& r)
{
    return r.alarm_enabled == 0 ? "Disable  " : r.alarm_latch ? "Latch    " : "Momentary";
}

// A typed limit the limit command can carry for the copy's range; else the field's range as the reason.
// A range without alarm limits sends nothing whatever is typed, and is not refused here.
bool limit_fits(const ModuleRecord& copy, double value, std::string& reason)
{
    if (copy.scaling_on == 1) {
        if (!scaled_limit_field(value).empty()) return true;
        reason = range_reason(-99999, 99999, 0, "");
        return false;
    }
    const int d = alarm_decimals(copy.range_code);
    if (d < 0 || !fixed_limit_field(value, d).empty()) return true;
    double high = 1;
    for (int i = 0; i < 5; ++i) high *= 10;  // five digits in all
    for (int i = 0; i < d; ++i) high /= 10;
    high -= 1 / std::pow(10.0, d);
    reason = range_reason(-high, high, d, range_unit(copy.range_code));
    return false;
}

// A limit field: format_limit while not current; typed as a number from its "%.4f" text.
Field limit_field(const ModuleRecord& copy, int y, float& limit)
{
    return {[y, &limit, &copy](bool current) {
                colours(current);
                if (current) {
                    char text[40];
                    std::snprintf(text, sizeof text, "%-15.4f", double(limit));
                    put_at(kValueColumn, y, std::string(text).substr(0, 15).c_str());
                } else {
                    put_at(kValueColumn, y, format_limit(copy, limit).c_str());
                }
            },
            [y, &limit, &copy] {
                char text[40];
                std::snprintf(text, sizeof text, "%.4f", double(limit));
                text[kLimitWidth] = '\0';
                for (;;) {
                    colours(true);
                    const int result = edit_number_text(text, kValueColumn, y, kLimitWidth);
                    // Esc keeps the text as it was, and that is read back too.
                    double typed = read_decimal_text(text);
                    std::string reason;
                    if (!limit_fits(copy, typed, reason)) {
                        if (result == -1) {
                            typed = limit;  // Esc after a refusal: the limit stays as it came
                        } else {
                            say_refusal(reason.c_str());  // the typed text stays in the field, edited again
                            continue;
                        }
                    }
                    limit = float(typed);
                    return field_move(result);
                }
            }};
}

Field yes_no_field(ModuleRecord& copy, int y, int kind, int& flag)
{
    return {[y, &flag](bool current) {
                colours(current);
                put_at(kValueColumn, y, flag ? "Yes" : "No ");
            },
            [kind, &flag, &copy] { return field_move(pick_field_key(copy, kind, PickContext{&flag})); }};
}

enum class Step { done, failed, abandoned };

// One alarm command: sent with TimeoutCount 20, then the module's busy time, then the configuration
// read back until it answers (the same bound as after a configuration write). Its failure message when
// the command is refused or the module never answers again.
Step run_step(const std::function<int()>& command, int pause_units, int from, const char* failure)
{
    switch (run_setting_step(command, pause_units, from, failure)) {
    case SettingStep::done: return Step::done;
    case SettingStep::abandoned: return Step::abandoned;
    case SettingStep::refused: message_box(20, 15, failure, kPressAnyKey); return Step::failed;
    default: return Step::failed;
    }
}

void draw_summary(const ModuleRecord& copy, int clear_latch, int clear_counter)
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    for (int i = 0; i < 5; ++i) put_at(12, 9 + i, kAlarmLabels[i]);
    set_colours(Colour::White, Colour::Blue, 0);
    put_at(34, 9, copy.alarm_enabled == 0 ? "Disable" : copy.alarm_latch ? "Latch   " : "Momentary");
    put_at(34, 10, format_limit(copy, copy.high_alarm).c_str());
    put_at(34, 11, format_limit(copy, copy.low_alarm).c_str());
    put_at(34, 12, clear_latch ? "Yes" : "No ");
    put_at(34, 13, clear_counter ? "Yes" : "No ");
}

std::string limit_text(float limit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f  ", double(limit));
    return text;
}

}  // namespace

void write_alarm_setting(const SetupSession& session, int clear_latch, int clear_counter)
{
    const ModuleRecord& copy = session.working;
    ScreenBox box;
    open_box(box, kSummaryBox);
    draw_summary(copy, clear_latch, clear_counter);
    const bool yes = ask_eeprom_write(12, 16);
    close_box(box);
    if (!yes) return;

    open_box(box, kProcessingBox);
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(12, 11, "Now alarm setting is processing");
    put_at(12, 13, "Please wait a moment.... ");
    const BoxCountdown countdown(kProcessingBox);

    const int a = session.address;
    const int from = wire_address(copy, a);
    ModuleRecord& record = module_record(a);
    const int mode = copy.alarm_enabled == 0 ? kAlarmOff : copy.alarm_latch ? kAlarmLatching : kAlarmMomentary;
    const bool latching = mode == kAlarmLatching;
    const std::string high = limit_text(copy.high_alarm), low = limit_text(copy.low_alarm);
    // The record follows each command the module took, so a failed one leaves the list showing what
    // the module really holds.
    Step s = run_step([&] { return set_alarm_mode(a, mode); }, 100, from, "Alarm state setting error");
    if (s == Step::done) {
        record.alarm_enabled = copy.alarm_enabled;
        record.alarm_latch = copy.alarm_latch;
    }
    if (s != Step::abandoned) {
        s = run_step([&] { return set_alarm_limit(a, high.c_str(), copy.range_code, LimitSide::high); }, 200, from,
                     "High alarm setting error");
        if (s == Step::done) record.high_alarm = copy.high_alarm;
    }
    if (s != Step::abandoned) {
        s = run_step([&] { return set_alarm_limit(a, low.c_str(), copy.range_code, LimitSide::low); }, 200, from,
                     "Low alarm setting error");
        if (s == Step::done) record.low_alarm = copy.low_alarm;
    }
    if (s != Step::abandoned && clear_latch == 1) {
        // Only a latching alarm has a latch to clear: anything else is refused before sending.
        if (latching) s = run_step([&] { return clear_latched_alarm(a); }, 100, from, "Alarm clear setting error");
        else message_box(20, 15, "Alarm clear setting error", kPressAnyKey);
    }
    if (s != Step::abandoned && clear_counter == 1)
        s = run_step([&] { return clear_event_counter(a); }, 100, from, "Clear event setting error");
    if (s == Step::abandoned) {
        close_box(box);
        return;
    }
    platform::console().flush();  // the pause does not look at the keyboard
    box_countdown_wait(kProcessingBox, 2000);
    close_box(box);
    message_box(20, 15, "Alarm setting is complete", kPressAnyKey);
}

void edit_alarm_setting(SetupSession& session)
{
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    ModuleRecord& copy = session.working;
    SetupRequests& requests = session.requests;
    std::array<Field, 5> fields{{
        {[&copy](bool current) {
             colours(current);
             put_at(kValueColumn, 11, mode_text(copy));
         },
         [&copy] { return field_move(pick_field_key(copy, pick::AlarmMode)); }},
        limit_field(copy, 12, copy.high_alarm),
        limit_field(copy, 13, copy.low_alarm),
        yes_no_field(copy, 14, pick::YesNo, requests.clear_latch),
        yes_no_field(copy, 15, pick::SecondYesNo, requests.clear_counter),
    }};
    run_field_page(fields);
    write_alarm_setting(session, requests.clear_latch, requests.clear_counter);
    requests.clear_latch = requests.clear_counter = 0;
}
