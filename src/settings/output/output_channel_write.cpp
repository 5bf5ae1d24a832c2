#include "settings/output/output_channel_write.hpp"

#include "link/analog_output_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "model/timing.hpp"
#include "settings/common/configuration.hpp"
#include "settings/common/store_wait.hpp"

namespace {

constexpr int kConfigTimeout = 80;
constexpr int kNameTimeout = 10;
constexpr int kWriteWaitUnits = 2000;

}  // namespace

ChannelSend send_output_channel(int from, int to, const ModuleRecord& record, int channel,
                                const std::function<void()>& before_wait, OutputChannelSetting& back, bool& read)
{
    read = false;
    int sent = 0;
    {
        ScopedTimeout wait(kConfigTimeout);
        sent = set_channel_config(from, to, record, channel);
    }
    if (sent != 1) return ChannelSend::refused;
    if (before_wait) before_wait();
    store_wait(kWriteWaitUnits);

    RepeatPlan plan;
    plan.tries = kReadBackTries;
    plan.pause_units = kReadBackPauseUnits;
    plan.fail_line1 = nullptr;
    ScopedTimeout wait(kNameTimeout);
    const RepeatResult answered = repeat_until_answer(plan, [to] { return read_module_name(to) == 1; });
    if (answered == RepeatResult::abandoned) return ChannelSend::abandoned;
    if (answered != RepeatResult::accepted) return ChannelSend::silent;
    read = read_output_channel_config(to, channel, back.range, back.baud, back.config) == 1;
    return ChannelSend::accepted;
}
