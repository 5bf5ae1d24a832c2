#include "settings/logger/logger_store.hpp"

#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"
#include "settings/common/store_wait.hpp"

namespace {

// The module stores a setting within a second or so; 25 looks cover it several times.
constexpr int kReadyTries = 25;
constexpr int kReadyPauseUnits = 240;

// The EEPROM write takes longer for the thermocouple ranges than for the others.
int store_wait_units(int address, bool alarm)
{
    const int range = module_record(address).range_code;
    return (alarm ? range >= 21 : range > 20) ? 200 : 600;
}

bool stored(int address, int sent, bool alarm, const std::function<void()>& before_wait)
{
    if (sent != 1) return false;
    if (before_wait) before_wait();
    store_wait(store_wait_units(address, alarm));
    RepeatPlan plan;
    plan.tries = kReadyTries;
    plan.pause_units = kReadyPauseUnits;
    plan.fail_line1 = nullptr;  // the caller reports the failure
    ScopedTimeout wait(20);
    return repeat_until_answer(plan, [address] { return logger_read_ready(address) == 1; }) == RepeatResult::accepted;
}

}  // namespace

bool store_logger_config(int address, const LoggerConfig& config, const std::function<void()>& before_wait)
{
    int sent = 0;
    {
        ScopedTimeout wait(80);
        sent = logger_set_config(address, config);
    }
    return stored(address, sent, false, before_wait);
}

bool store_logger_alarm(int address, int channel, float high, float low, const std::function<void()>& before_wait)
{
    int sent = 0;
    {
        ScopedTimeout wait(80);
        sent = logger_set_alarm(address, high, low, channel);
    }
    return stored(address, sent, true, before_wait);
}
