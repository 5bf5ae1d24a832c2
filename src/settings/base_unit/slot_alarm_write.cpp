#include "settings/base_unit/slot_alarm_write.hpp"

#include "link/base_unit_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "model/timing.hpp"
#include "settings/base_unit/slot_answer_wait.hpp"
#include "settings/common/store_wait.hpp"

namespace {

struct SideTexts {
    const char* state;
    const char* limit;
    const char* connection;
};
constexpr SideTexts kFailures[2] = {
    {"High alarm state setting error", "High alarm limit setting error", "High alarm connection setting error"},
    {"Low alarm state setting error", "Low alarm limit setting error", "Low alarm connection setting error"},
};

// One command of the write: sent, its failure told, then the unit's busy time and its name read.
// False when the unit did not answer again (reported) or Esc stopped the wait.
bool settle_after(int address, int sent, const char* failure, const AlarmFailure& report)
{
    if (sent != 1 && failure && report) report(failure);
    store_wait(100);
    return wait_for_slot_unit([address] { return read_module_name(address) == 1; }, kNoAnswerLine1) ==
           RepeatResult::accepted;
}

// Characters a connection command may carry: a never-read output would put a NUL on the line.
bool sendable(char k, char n) { return k != '\0' && n != '\0'; }

}  // namespace

AlarmWrite write_channel_alarm(int address, int slot, int channel, int side, const ChannelAlarm& alarm,
                               bool clear_latch, const AlarmFailure& report)
{
    ScopedTimeout wait(100);
    const char h = kSideLetter[side];
    const SideTexts& fail = kFailures[side];
    const int state = alarm.state[side];
    // A disabled state has no mode to send: the enable command below turns it off.
    if (state != kSlotAlarmDisabled &&
        !settle_after(address, slot_set_alarm_mode(address, slot, channel, h, state), fail.state, report))
        return AlarmWrite::Stopped;
    if (!settle_after(address, slot_enable_alarm(address, slot, channel, h, state != kSlotAlarmDisabled), fail.state,
                      report))
        return AlarmWrite::Stopped;
    if (!settle_after(address, slot_set_alarm_limit(address, slot, channel, h, alarm.limit[side]), fail.limit, report))
        return AlarmWrite::Stopped;
    const char k = alarm.out_slot[side], n = alarm.out_channel[side];
    if (!sendable(k, n)) {
        if (report) report(fail.connection);
    } else if (!settle_after(address, slot_set_alarm_output(address, slot, channel, h, k, n), fail.connection, report))
        return AlarmWrite::Stopped;
    if (clear_latch) {
        const int high = slot_clear_alarm(address, slot, channel, 'H');
        if (!settle_after(address, 1, nullptr, report)) return AlarmWrite::Stopped;
        const int low = slot_clear_alarm(address, slot, channel, 'L');
        // One message for the pair, so a refused high clear is not lost either.
        if (!settle_after(address, high == 1 && low == 1 ? 1 : 0, "Clear latch alarm  setting error", report))
            return AlarmWrite::Stopped;
    }
    return AlarmWrite::Complete;
}
