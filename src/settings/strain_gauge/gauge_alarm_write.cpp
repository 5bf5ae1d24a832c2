#include "settings/strain_gauge/gauge_alarm_write.hpp"

#include <cstdio>

#include "link/link_state.hpp"
#include "link/strain_gauge_commands.hpp"
#include "model/timing.hpp"
#include "settings/common/configuration.hpp"
#include "settings/common/store_wait.hpp"

namespace {

class ReadBacks {
public:
    explicit ReadBacks(int from) : from_(from) {}
    void after_command(int pause_units)
    {
        store_wait(pause_units);
        if (!gone_) gone_ = read_configuration_back(from_) != RepeatResult::accepted;
    }

private:
    int from_;
    bool gone_ = false;
};

}  // namespace

bool write_gauge_alarm(int address, int from, const GaugeAlarm& alarm,
                       const std::function<void(const char* failure)>& refused)
{
    const auto tell = [&refused](const char* failure) {
        if (refused) refused(failure);
        return false;
    };
    ReadBacks read_backs(from);
    bool all = true;
    int sent = 0;
    {
        ScopedTimeout wait(20);
        sent = gauge_set_alarm_mode(address, alarm.enabled, alarm.latching);
    }
    read_backs.after_command(100);
    if (sent != 1) all = tell("Ch0 Alarm state setting error");

    struct Limit {
        float value;
        int kind;
        const char* failure;
    };
    const Limit limits[] = {{alarm.high, kGaugeHighLimit, "High alarm setting error"},
                            {alarm.low, kGaugeLowLimit, "Low alarm setting error"}};
    for (const Limit& l : limits) {
        char text[64];
        std::snprintf(text, sizeof text, "%f  ", double(l.value));
        {
            ScopedTimeout wait(20);
            sent = gauge_set_value(address, text, alarm.range_code, l.kind);
        }
        read_backs.after_command(200);
        if (sent != 1) all = tell(l.failure);
    }

    if (alarm.clear_latch) {
        // Only a latched alarm has anything to clear.
        if (alarm.enabled && alarm.latching) {
            {
                ScopedTimeout wait(20);
                sent = gauge_clear_latched_alarm(address);
            }
            read_backs.after_command(100);
            if (sent != 1) all = tell("Alarm clear setting error");
        } else {
            all = tell("Alarm clear setting error");
        }
    }
    return all;
}
