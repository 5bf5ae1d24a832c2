#include "settings/base_unit/slot_writes.hpp"

#include "link/base_unit_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "model/timing.hpp"
#include "settings/base_unit/slot_answer_wait.hpp"
#include "settings/common/store_wait.hpp"

namespace {

constexpr int kWriteTimeout = 80;
constexpr int kProcessingUnits = 20;

}  // namespace

SlotSend send_slot_setting(int address, int slot, int channel, bool output, int range, int config,
                           const char* fail_line1, const std::function<void()>& before_wait)
{
    int sent = 0;
    {
        ScopedTimeout wait(kWriteTimeout);
        sent = output ? slot_set_output_config(address, slot, channel, range, config)
                      : slot_set_config(address, slot, range, config);
    }
    if (sent != 1) return SlotSend::refused;
    if (before_wait) before_wait();
    store_wait(kProcessingUnits);
    const RepeatResult answered = wait_for_slot_unit([address] { return read_module_name(address) == 1; }, fail_line1);
    return answered == RepeatResult::accepted ? SlotSend::accepted : SlotSend::silent;
}

SlotSend send_slot_channel_enable(int address, int slot, int mask, int at, const std::function<void()>& on_refused)
{
    int sent = 0;
    {
        ScopedTimeout wait(kWriteTimeout);
        sent = slot_set_channel_enable(address, slot, mask);
    }
    if (sent != 1 && on_refused) on_refused();
    const RepeatResult answered = wait_for_slot_unit(
        [at] {
            int a = at, baud = 0, format = 0;
            return base_read_config(a, baud, format) == 1;
        },
        kNoAnswerLine1);
    if (answered != RepeatResult::accepted) return SlotSend::silent;
    return sent == 1 ? SlotSend::accepted : SlotSend::refused;
}
