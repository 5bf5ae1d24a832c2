/*
 * Runs one setting command and confirms it by a read-back, reducing both to a single outcome. The
 * command's timeout ends with its block, so the read-back runs with its own default, and only a
 * result of 1 leads to the wait.
 */
#include "settings/common/setting_step.hpp"

#include "link/link_state.hpp"
#include "model/timing.hpp"
#include "settings/common/configuration.hpp"
#include "settings/common/store_wait.hpp"

SettingStep run_setting_step(const std::function<int()>& command, int pause_units, int from, const char* fail_line1)
{
    int sent = 0;
    {
        ScopedTimeout wait(20);
        sent = command();
    }
    // Nothing was accepted, so there is no EEPROM write to wait for.
    if (sent != 1) return SettingStep::refused;
    store_wait(pause_units);
    switch (read_configuration_back(from, fail_line1)) {
    case RepeatResult::accepted: return SettingStep::done;
    case RepeatResult::abandoned: return SettingStep::abandoned;
    default: return SettingStep::silent;
    }
}
