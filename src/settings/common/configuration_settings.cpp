/*
 * Carries a module's configuration through read, compare and write as one record of optional
 * fields. A failed read gives no record at all, while a missing range marks the base unit and
 * makes the comparison report nothing. The write merges the wanted record with the module's, and
 * returns what it sent only after the read-back has answered.
 */
#include "settings/common/configuration_settings.hpp"

#include "link/base_unit_commands.hpp"
#include "link/code_tables.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "model/codecs/common.hpp"
#include "settings/common/configuration.hpp"

WholeRange configuration_baud_range() { return {codec::kBaud.lowest(), codec::kBaud.highest()}; }

std::optional<ConfigurationSettings> read_configuration_settings(int address)
{
    const ModuleRecord& r = module_record(address);
    // The configuration read takes the address as given: a module in its INIT* state is asked at 00.
    const int wire = wire_address(r, address);
    if (r.model_code == model::M7800) {
        int at = wire, baud = 0, format = 0;
        if (base_read_config(at, baud, format) != 1) return std::nullopt;
        return ConfigurationSettings{std::nullopt, baud, format};
    }
    ModuleConfiguration c;
    if (read_configuration(wire, c) != 1) return std::nullopt;
    return ConfigurationSettings{c.range_code, c.baud_code, c.format};
}

void configuration_changes(SettingChanges& out, const ConfigurationSettings& wanted, const ConfigurationSettings& now)
{
    if (!wanted.range) return;
    compare_setting(out, "configuration.range", wanted.range, now.range);
    // The format byte is split so that its checksum bit can be marked as INIT*-only on its own.
    // With the checksum at 0x40, wanted 0x42 against 0x02 gives no format change, only a checksum
    // change from false to true.
    if (wanted.format) {
        const auto without = [](const std::optional<long long>& v) {
            return v ? std::optional<long long>(*v & ~kChecksumBit) : std::nullopt;
        };
        const auto bit = [](const std::optional<long long>& v) {
            return v ? std::optional<bool>((*v & kChecksumBit) != 0) : std::nullopt;
        };
        compare_setting(out, "configuration.format", without(wanted.format), without(now.format));
        compare_setting(out, "configuration.checksum", bit(wanted.format), bit(now.format), true);
    }
    compare_setting(out, "configuration.baud", wanted.baud, now.baud, true);
}

std::optional<ConfigurationSettings> write_configuration_settings(int address, const ConfigurationSettings& wanted,
                                                                  const ConfigurationSettings& now, bool init)
{
    // The module's own baud and format are required even with `init`, although the wanted ones are
    // then sent.
    if ((!wanted.range && !now.range) || !now.baud || !wanted.format || !now.format || (init && !wanted.baud))
        return std::nullopt;
    const int range = int(wanted.range ? *wanted.range : *now.range);
    const int baud = int(init ? *wanted.baud : *now.baud);
    // Outside INIT* the module keeps its checksum bit: wanted 0x42 over a module at 0x01 sends
    // 0x02.
    const int format = int(init ? *wanted.format : (*wanted.format & ~kChecksumBit) | (*now.format & kChecksumBit));
    const int wire = wire_address(init, address);
    // The read-back asks at the address the command was sent from, not at `address`; the null line
    // keeps a failure silent, so the caller learns of it only from the empty result.
    if (send_configuration(wire, address, range, baud, format, configuration_wait_units(range), wire, nullptr) !=
        ConfigurationSend::accepted)
        return std::nullopt;
    return ConfigurationSettings{range, baud, format};
}
