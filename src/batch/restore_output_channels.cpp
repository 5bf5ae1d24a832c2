#include "batch/restore_output_channels.hpp"

#include <string>

#include "batch/restore_family.hpp"
#include "link/code_tables.hpp"
#include "model/module_table.hpp"
#include "settings/output/output_channel_write.hpp"

using nlohmann::ordered_json;

namespace {

constexpr int kChannels = 4;

std::string channel_place(int c) { return "output.channels[" + std::to_string(c) + "]"; }

ordered_json without_checksum(const ordered_json& v)
{
    return v.is_number_integer() ? ordered_json(v.get<int>() & ~kChecksumBit) : v;
}
ordered_json checksum_of(const ordered_json& v)
{
    return v.is_number_integer() ? ordered_json((v.get<int>() & kChecksumBit) != 0) : ordered_json(nullptr);
}

}  // namespace

void output_channel_differences(std::vector<Difference>& out, const ordered_json& file, const ordered_json& now)
{
    const ordered_json& fc = json_at(json_at(file, "output"), "channels");
    const ordered_json& nc = json_at(json_at(now, "output"), "channels");
    if (json_at(file, "name") != "6844" || !fc.is_array()) return;
    for (int c = 0; c < kChannels; ++c) {
        const ordered_json& f = json_item(fc, std::size_t(c));
        const ordered_json& n = json_item(nc, std::size_t(c));
        if (!f.is_object()) continue;
        const std::string place = channel_place(c);
        compare_value(out, place + ".range", json_at(f, "range"), json_at(n, "range"));
        compare_value(out, place + ".config", without_checksum(json_at(f, "config")),
                      without_checksum(json_at(n, "config")));
        compare_value(out, place + ".baud", json_at(f, "baud"), json_at(n, "baud"), true);
        compare_value(out, place + ".checksum", checksum_of(json_at(f, "config")), checksum_of(json_at(n, "config")),
                      true);
    }
}

bool write_output_channels(int address, const ordered_json& file, const ordered_json& now,
                           const std::vector<Difference>& diffs)
{
    ModuleRecord& record = module_record(address);
    const bool init = record.answers_at_00 == 1;
    const ordered_json& fc = json_at(json_at(file, "output"), "channels");
    const ordered_json& nc = json_at(json_at(now, "output"), "channels");
    bool ok = true;
    for (int c = 0; c < kChannels; ++c) {
        if (!differs_at(diffs, channel_place(c) + ".", init)) continue;
        const ordered_json& f = json_item(fc, std::size_t(c));
        const ordered_json& n = json_item(nc, std::size_t(c));
        // Outside the INIT* state the module keeps its baud rate and checksum: they go as it has them.
        const ordered_json& from = init ? f : n;
        const ordered_json &range = wanted(f, n, "range"), &config = wanted(f, n, "config"),
                           &baud = wanted(from, n, "baud"), &sum = wanted(from, n, "config");
        if (!all_present({&range, &config, &baud, &sum})) {
            ok = false;
            continue;
        }
        ModuleRecord copy = record;
        copy.channel_range()[c] = std::uint8_t(range.get<int>());
        copy.channel_config()[c] = std::uint8_t((config.get<int>() & ~kChecksumBit) | (sum.get<int>() & kChecksumBit));
        copy.baud_code = std::int16_t(baud.get<int>());
        OutputChannelSetting back;
        bool read = false;
        if (send_output_channel(init ? 0 : address, address, copy, c, {}, back, read) != ChannelSend::accepted ||
            !read) {
            ok = false;
            continue;
        }
        // The table holds what the module holds, as after the channel page.
        record.channel_range()[c] = std::uint8_t(back.range);
        record.channel_config()[c] = std::uint8_t(back.config);
        ok = ok && back.range == copy.channel_range()[c] && back.baud == copy.baud_code &&
             (back.config & 0xFC) == (copy.channel_config()[c] & 0xFC);
    }
    return ok;
}
