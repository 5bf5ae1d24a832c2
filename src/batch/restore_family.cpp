/*
 * Compares the family-specific blocks of a backup with a module and writes back those that differ.
 * Each block found in the file is turned into a settings record, as is the module's current JSON,
 * and the changes of the pair are appended to one Difference list. The write side searches that
 * list by place prefix and calls a block's writer only on a match. The comparison therefore comes
 * first, and its place names must keep the prefixes the write side looks for.
 */
#include "batch/restore_family.hpp"

#include "batch/settings_json.hpp"
#include "model/module_table.hpp"

using nlohmann::ordered_json;

namespace {

bool has_display(const ordered_json& file) { return json_at(file, "name") == "6890D"; }

// The counter's mode: the file's range code, -1 when it holds none.
int mode_of(const ordered_json& file)
{
    const ordered_json& r = json_at(json_at(file, "configuration"), "range");
    return r.is_number_integer() ? r.get<int>() : -1;
}

}  // namespace

// Searching backwards from position 0 can match only at the start, so "gauge." finds
// "gauge.high_limit" but not a place that merely contains it. A refused difference never counts,
// even with init.
bool differs_at(const std::vector<Difference>& diffs, const std::string& prefix, bool init)
{
    for (const Difference& d : diffs)
        if (d.refused.empty() && (init || !d.init_only) && d.place.rfind(prefix, 0) == 0) return true;
    return false;
}

// The file decides what is compared: a block it lacks, or holds as null, adds nothing even when
// the module has one.
void family_differences(std::vector<Difference>& out, const ordered_json& file, const ordered_json& now)
{
    if (json_at(file, "display").is_object()) {
        SettingChanges changes;
        display_changes(changes, display_of(file), display_of(now));
        add_differences(out, changes);
    }
    if (json_at(file, "gauge").is_object()) {
        SettingChanges changes;
        gauge_changes(changes, gauge_of(file), gauge_of(now));
        add_differences(out, changes);
    }
    if (json_at(file, "logger").is_object()) {
        SettingChanges changes;
        logger_changes(changes, logger_of(file), logger_of(now));
        add_differences(out, changes);
    }
    if (json_at(file, "slots").is_array()) {
        SettingChanges changes;
        base_unit_changes(changes, slots_of(file), slots_of(now));
        add_differences(out, changes);
    }
    if (json_at(file, "counter").is_object()) {
        SettingChanges changes;
        counter_changes(changes, counter_of(file), counter_of(now), has_display(file), mode_of(file));
        add_differences(out, changes);
    }
    // Only a 6844's channels: the range and configuration byte per channel; the baud rate and the
    // checksum bit every channel carries go only to a module in its INIT* state.
    if (json_at(file, "name") == "6844" && json_at(json_at(file, "output"), "channels").is_array()) {
        SettingChanges changes;
        output_channel_changes(changes, output_channels_of(file), output_channels_of(now));
        add_differences(out, changes);
    }
}

bool write_family(int address, const ordered_json& file, const ordered_json& now, const std::vector<Difference>& diffs)
{
    const int wire = wire_address(module_record(address), address);
    // Each writer call stands to the left of "&& ok", so it runs even after an earlier block
    // failed. With ok first, one failure would skip the writes of the remaining blocks.
    bool ok = true;
    if (differs_at(diffs, "display."))
        ok = write_display_settings(address, wire, display_of(file), display_of(now)) && ok;
    // The range code comes from module_record, not from the file's configuration.
    if (differs_at(diffs, "gauge."))
        ok =
            write_gauge_settings(address, wire, module_record(address).range_code, gauge_of(file), gauge_of(now)) && ok;
    if (differs_at(diffs, "logger."))
        ok = write_logger_settings(address, logger_of(file), logger_of(now), changed_at(diffs)) && ok;
    if (differs_at(diffs, "slots["))
        ok = write_base_unit_settings(address, wire, slots_of(file), slots_of(now), changed_at(diffs)) && ok;
    if (differs_at(diffs, "counter."))
        ok = write_counter_settings(address, wire, counter_of(file), counter_of(now), has_display(file),
                                    changed_at(diffs)) &&
             ok;
    // Wire address 0 stands for the INIT* state here, which lets the init-only line rate and
    // checksum count as well. The same condition goes to differs_at and changed_at, so that the
    // test and the writer's selection agree.
    if (differs_at(diffs, "output.channels", wire == 0))
        ok = write_output_channel_settings(address, output_channels_of(file), output_channels_of(now),
                                           changed_at(diffs, wire == 0)) &&
             ok;
    return ok;
}
