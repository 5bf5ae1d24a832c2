/*
 * Turns the "output" block of a module's JSON into typed channel settings and back, and uses the
 * typed form to compare and restore. Both the difference and the write path run the backup and the
 * present module through the same output_channels_of, so they judge a field alike. The differences
 * found first decide, by place, what the later write sends.
 */
#include "batch/restore_output_channels.hpp"

#include "batch/module_json.hpp"
#include "batch/restore_family.hpp"
#include "batch/settings_json.hpp"

using nlohmann::ordered_json;

namespace {

OutputChannelsSettings output_channels_of(const ordered_json& module)
{
    const ordered_json& channels = json_at(json_at(module, "output"), "channels");
    OutputChannelsSettings r;
    for (std::size_t c = 0; c < kOutputChannels; ++c) {
        const ordered_json& one = json_item(channels, c);
        // An entry that is null, missing or not an object leaves its channel unset.
        if (one.is_object())
            r[c] = OutputChannelSettings{whole_in<long long>(one, "range"), whole_in<long long>(one, "baud"),
                                         whole_in<long long>(one, "config"), text_in(one, "value")};
    }
    return r;
}

}  // namespace

ordered_json output_text_json(const std::optional<std::string>& text)
{
    return text ? ordered_json(json_text(*text)) : ordered_json(nullptr);
}

ordered_json output_channels_json(const OutputChannelsSettings& channels)
{
    ordered_json j = ordered_json::array();
    for (const auto& c : channels) {
        // An unread channel still takes its place in the array, as an object of nulls, so index
        // and channel number stay equal.
        const OutputChannelSettings one = c.value_or(OutputChannelSettings{});
        j.push_back({{"range", json_of(one.range)},
                     {"baud", json_of(one.baud)},
                     {"config", json_of(one.config)},
                     {"value", output_text_json(one.value)}});
    }
    return j;
}

void output_channel_differences(std::vector<Difference>& out, const ordered_json& file, const ordered_json& now)
{
    // Without a channel array in the backup there is nothing to compare, so no differences are
    // added.
    if (json_at(file, "name") != "6844" || !json_at(json_at(file, "output"), "channels").is_array()) return;
    SettingChanges changes;
    output_channel_changes(changes, output_channels_of(file), output_channels_of(now));
    add_differences(out, changes);
}

bool write_output_channels(int address, const ordered_json& file, const ordered_json& now,
                           const std::vector<Difference>& diffs)
{
    // Only the value 1 counts as the INIT* state; changed_at passes it on to the test of each
    // place.
    const bool init = module_record(address).answers_at_00 == 1;
    return write_output_channel_settings(address, output_channels_of(file), output_channels_of(now),
                                         changed_at(diffs, init));
}
