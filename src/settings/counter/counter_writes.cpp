/*
 * Builds the counter commands as steps that hold their own timeout, busy time and read-back
 * choice, and runs them. run_counter_steps goes through the whole list whatever fails and returns
 * one combined result. write_counter_filter instead stops at the first command that is refused or
 * gets no answer afterwards, and says which of the two it was. Neither undoes what was already
 * written.
 */
#include "settings/counter/counter_writes.hpp"

#include "link/alarm_commands.hpp"
#include "link/counter_commands.hpp"
#include "link/link_state.hpp"
#include "model/timing.hpp"
#include "settings/common/configuration.hpp"
#include "settings/common/store_wait.hpp"

namespace {

// The module's busy time after a limit, a preset or an alarm setting.
constexpr int kStoreUnits = 1000;
// The settle time after the trigger levels, before the next filter command.
constexpr int kLevelsUnits = 100;

}  // namespace

CounterStep counter_run_step(int address, int counter, int state, const char* failure)
{
    // The command captures its arguments by value, so a step can outlive this call. `failure` is
    // kept as a bare pointer, so its text must last as long as the step.
    return {20, [=] { return set_counter_running(address, counter, state); }, 0, true, failure};
}

CounterStep counter_max_step(int address, int counter, std::uint32_t value, bool read_back)
{
    // The count of 100 also governs the read-back after this command, not just the command itself.
    return {100, [=] { return set_max_count(address, counter, value); }, 0, read_back,
            "Counter max. count setting error"};
}

CounterStep counter_limit_step(int address, int counter, std::uint32_t value, const char* failure)
{
    return {20, [=] { return set_counter_alarm_limit(address, value, counter); }, kStoreUnits, true, failure};
}

CounterStep counter_preset_step(int address, int counter, std::uint32_t value, const char* failure)
{
    return {20, [=] { return set_preset_value(address, value, counter); }, kStoreUnits, true, failure};
}

// `counter` picks the alarm to set, while `flags` holds the bits of both counters.
CounterStep counter_alarm_state_step(int address, int counter, int flags)
{
    return {20, [=] { return set_counter_alarm_state(address, counter, flags); }, kStoreUnits, false,
            "Alarm state setting error"};
}

CounterStep counter_alarm_mode_step(int address, int mode)
{
    return {20, [=] { return set_alarm_mode(address, mode); }, kStoreUnits, false, "Alarm state setting error"};
}

bool run_counter_steps(const std::vector<CounterStep>& steps, int from, const char* fail_line1,
                       const std::function<void(const char*)>& refused)
{
    bool ok = true;
    for (const CounterStep& s : steps) {
        // Lives to the end of the loop pass, so it spans the command, the pause and the read-back.
        ScopedTimeout wait(s.timeout);
        const int result = s.command();
        // Only 0 counts as a refusal. A refused command still gets its pause and read-back; -1
        // skips the pause and is no failure in itself, but is read back where the step asks for
        // it.
        if (result == 0) {
            ok = false;
            if (refused) refused(s.failure);
        }
        if (s.pause_units && result != -1) store_wait(s.pause_units);
        // The read-back waits as long as the command it follows: a reply slow enough to need the
        // command's count needs it here too.
        if (s.read_back &&
            read_configuration_back(from, fail_line1, ReportPlace::setup_page, s.timeout) != RepeatResult::accepted)
            ok = false;
    }
    return ok;
}

// `failure` is set only on a refusal; for done and silent the caller's pointer stays as it was.
FilterWrite write_counter_filter(int address, int from, const CounterFilter& f, const char* silent_line1,
                                 const char*& failure)
{
    struct Step {
        bool send;
        const char* failure;
        std::function<int()> command;
    };
    // The order is fixed: levels, widths, flag. The lambdas capture by reference, which holds only
    // because they run before this function returns.
    const Step steps[] = {
        {f.levels, "Trigger level setting failure",
         [&] { return set_trigger_levels(address, f.trigger_high, f.trigger_low); }},
        {true, "Filter setting failure", [&] { return set_min_widths(address, f.width_high, f.width_low); }},
        {true, "Filter flag setting failure", [&] { return set_filter_state(address, f.filter); }},
    };
    bool first = true;
    for (const Step& s : steps) {
        if (!s.send) continue;
        int ok;
        {
            ScopedTimeout wait(20);
            ok = s.command();
        }
        if (ok != 1) {
            failure = s.failure;
            return FilterWrite::refused;
        }
        // Both tests are needed: without levels the first command sent is the widths, which takes
        // no settle time, and with levels only the first of three commands does.
        if (first && f.levels) delay_units(kLevelsUnits);
        first = false;
        ScopedTimeout wait(2);
        if (read_configuration_back(from, silent_line1) != RepeatResult::accepted) return FilterWrite::silent;
    }
    return FilterWrite::done;
}
