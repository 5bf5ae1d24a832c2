#include "settings/output/output_settings.hpp"

#include "link/analog_output_commands.hpp"
#include "link/code_tables.hpp"
#include "model/codecs/output.hpp"
#include "model/module_table.hpp"
#include "settings/output/output_channel_write.hpp"

namespace {

std::string channel_place(std::size_t c) { return "output.channels[" + std::to_string(c) + "]"; }

std::optional<long long> without_checksum(const std::optional<long long>& v)
{
    return v ? std::optional<long long>(*v & ~kChecksumBit) : std::nullopt;
}
std::optional<bool> checksum_of(const std::optional<long long>& v)
{
    return v ? std::optional<bool>((*v & kChecksumBit) != 0) : std::nullopt;
}

}  // namespace

WholeRange output_range_codes() { return {codec::kOutputRange.lowest(), codec::kOutputRange.highest()}; }

std::optional<std::string> read_output_value_settings(int address)
{
    std::string text;
    if (read_output_value(address, text) != 1) return std::nullopt;
    return trimmed_reply(text);
}

OutputChannelsSettings read_output_channel_settings(int address)
{
    OutputChannelsSettings channels;
    for (std::size_t ch = 0; ch < kOutputChannels; ++ch) {
        OutputChannelSettings one;
        int range = 0, baud = 0, config = 0;
        if (read_output_channel_config(address, int(ch), range, baud, config) == 1) {
            one.range = range;
            one.baud = baud;
            one.config = config;
        }
        std::string text;
        if (read_channel_output(address, int(ch), text) == 1) one.value = trimmed_reply(text);
        channels[ch] = one;
    }
    return channels;
}

void output_channel_changes(SettingChanges& out, const OutputChannelsSettings& wanted,
                            const OutputChannelsSettings& now)
{
    for (std::size_t c = 0; c < kOutputChannels; ++c) {
        if (!wanted[c]) continue;
        const OutputChannelSettings& f = *wanted[c];
        const OutputChannelSettings n = now[c].value_or(OutputChannelSettings{});
        const std::string place = channel_place(c);
        compare_setting(out, place + ".range", f.range, n.range);
        compare_setting(out, place + ".config", without_checksum(f.config), without_checksum(n.config));
        compare_setting(out, place + ".baud", f.baud, n.baud, true);
        compare_setting(out, place + ".checksum", checksum_of(f.config), checksum_of(n.config), true);
    }
}

bool write_output_channel_settings(int address, const OutputChannelsSettings& wanted, const OutputChannelsSettings& now,
                                   const ChangedAt& changed)
{
    ModuleRecord& record = module_record(address);
    const bool init = in_init_state(record);
    bool ok = true;
    for (std::size_t c = 0; c < kOutputChannels; ++c) {
        if (!changed(channel_place(c) + ".")) continue;
        const OutputChannelSettings f = wanted[c].value_or(OutputChannelSettings{});
        const OutputChannelSettings n = now[c].value_or(OutputChannelSettings{});
        // Outside the INIT* state the module keeps its baud rate and checksum: they go as it has them.
        const OutputChannelSettings& from = init ? f : n;
        const auto range = wanted_or_now(f.range, n.range), config = wanted_or_now(f.config, n.config);
        const auto baud = wanted_or_now(from.baud, n.baud), sum = wanted_or_now(from.config, n.config);
        if (!range || !config || !baud || !sum) {
            ok = false;
            continue;
        }
        const int ch = int(c);
        ModuleRecord copy = record;
        copy.channel_range()[ch] = std::uint8_t(*range);
        copy.channel_config()[ch] = std::uint8_t((*config & ~kChecksumBit) | (*sum & kChecksumBit));
        copy.baud_code = std::int16_t(*baud);
        OutputChannelSetting back;
        bool read = false;
        if (send_output_channel(wire_address(init, address), address, copy, ch, {}, back, read) !=
                ChannelSend::accepted ||
            !read) {
            ok = false;
            continue;
        }
        // The table holds what the module holds, as after the channel page.
        record.channel_range()[ch] = std::uint8_t(back.range);
        record.channel_config()[ch] = std::uint8_t(back.config);
        ok = ok && back.range == copy.channel_range()[ch] && back.baud == copy.baud_code &&
             (back.config & 0xFC) == (copy.channel_config()[ch] & 0xFC);
    }
    return ok;
}
