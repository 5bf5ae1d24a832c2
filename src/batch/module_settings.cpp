#include "batch/module_settings.hpp"

#include <cstring>
#include <string>

#include "batch/module_json.hpp"
#include "batch/settings_json.hpp"
#include "link/base_unit_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "settings/common/family_blocks.hpp"

using nlohmann::ordered_json;

namespace {

// The wait of every read here: the longest a probe of the search allows a family read.
constexpr int kReadTimeout = 8;

}  // namespace

ordered_json read_module_settings(int address)
{
    const ModuleRecord& r = module_record(address);
    // A module in its INIT* state talks without checksum, whatever its setting.
    const ScopedChecksum flag(module_checksum(address));
    const ScopedTimeout wait(kReadTimeout);
    const int m = r.model_code;
    ordered_json j;
    j["address"] = address;
    j["name"] = json_text(std::string_view(r.name, strnlen(r.name, sizeof r.name)));
    j["init"] = in_init_state(r);
    std::string version;
    j["firmware"] = read_firmware_version(address, version) == 1 ? ordered_json(json_text(trimmed_reply(version)))
                                                                 : ordered_json(nullptr);

    using B = SettingsBlock;
    const auto has = [m](SettingsBlock b) { return model_has_block(m, b); };
    if (has(B::configuration)) j["configuration"] = configuration_json(read_configuration_settings(address));
    if (has(B::alarm)) j["alarm"] = input_alarm_json(read_input_alarm_settings(address));
    if (has(B::channel_enable)) j["channel_enable"] = json_of(read_channel_enable_settings(address));
    if (has(B::display)) j["display"] = display_json(read_display_settings(address));
    if (has(B::gauge)) j["gauge"] = gauge_json(read_gauge_settings(address));
    if (has(B::counter)) {
        const bool display = r.led_config != -1;
        j["counter"] = counter_json(read_counter_settings(address, display), display);
    }
    // A 6838 without the memory card has no logger to read.
    if (has(B::logger) && r.has_logger == 1) j["logger"] = logger_json(read_logger_settings(address));
    if (has(B::output)) {
        // One output value, or a setting per channel.
        if (m == model::M6844)
            j["output"] = {{"channels", output_channels_json(read_output_channel_settings(address))}};
        else j["output"] = {{"value", output_text_json(read_output_value_settings(address))}};
    }
    if (has(B::slots)) j["slots"] = slots_json(read_base_unit_settings(address));
    return j;
}
