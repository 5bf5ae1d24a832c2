#include "settings/analog_input/channel_enable_settings.hpp"

#include "link/general_commands.hpp"
#include "model/module_table.hpp"
#include "settings/common/setting_step.hpp"

std::optional<long long> read_channel_enable_settings(int address)
{
    int mask = 0;
    if (read_channel_enable(address, mask) != 1) return std::nullopt;
    return mask;
}

void channel_enable_changes(SettingChanges& out, const std::optional<long long>& wanted,
                            const std::optional<long long>& now)
{
    compare_setting(out, "channel_enable", wanted, now);
}

bool write_channel_enable_settings(int address, int from, long long mask)
{
    const int m = int(mask);
    return run_setting_step([&] { return set_channel_enable(address, m); }, 0, from, nullptr) == SettingStep::done;
}
