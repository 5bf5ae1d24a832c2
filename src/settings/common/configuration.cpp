/*
 * Writes a module's configuration and confirms it by reading it back. send_configuration sends the
 * command once, gives up at once on a refusal, lets the EEPROM write pass in store_wait, and then
 * leaves the polling to read_configuration_back, whose outcome it turns into its own result.
 * Command and read-back have timeouts of their own, so the 80 is confined to the block around the
 * command.
 */
#include "settings/common/configuration.hpp"

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "model/timing.hpp"
#include "settings/common/store_wait.hpp"

bool output_module(ModelCode m) { return m == model::M6841 || m == model::M6844; }

RepeatResult read_configuration_back(int from, const char* fail_line1, ReportPlace place, int timeout)
{
    RepeatPlan plan;
    plan.tries = kReadBackTries;
    plan.pause_units = kReadBackPauseUnits;
    plan.fail_line1 = fail_line1;
    plan.fail_line2 = kNoAnswerLine2;
    plan.place = place;
    ScopedTimeout wait(timeout);
    return repeat_until_answer(plan, [from] {
        ModuleConfiguration c;
        return read_configuration(from, c) == 1;
    });
}

int configuration_wait_units(int range_code) { return range_code <= 0x14 ? 6000 : 2000; }

// The parts are added, not or-ed, so an output module's data_format must have bits 2-5 clear. For
// example data_format 0x02 with the checksum on and slew code 3 gives 0x02 + 0x40 + 0x0C = 0x4E.
int configuration_format_byte(const ModuleRecord& r)
{
    int format = r.data_format & 0x3F;
    if (r.checksum == 1) format += 0x40;
    if (r.integration_time == 1) format += 0x80;
    if (output_module(r.model_code)) format += (r.slew_code & 0x0F) << 2;
    return format & 0xFF;
}

ConfigurationSend send_configuration(int from, int to, int range, int baud, int format, int wait_units, int back_at,
                                     const char* fail_line1, const std::function<void()>& before_wait)
{
    int sent = 0;
    {
        ScopedTimeout wait(80);
        sent = set_configuration(from, to, range, baud, format);
    }
    if (sent != 1) return ConfigurationSend::refused;
    // Reached only after an accepted command, so a refusal opens no wait box.
    if (before_wait) before_wait();
    store_wait(wait_units);
    // The module is silent while it writes its EEPROM; it must answer at its new place before anyone
    // believes the new configuration.
    switch (read_configuration_back(back_at, fail_line1)) {
    case RepeatResult::accepted: return ConfigurationSend::accepted;
    case RepeatResult::abandoned: return ConfigurationSend::abandoned;
    default: return ConfigurationSend::silent;
    }
}
