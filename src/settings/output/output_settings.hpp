#pragma once
// The output modules' settings as records: the 6844's four channel configurations with their read,
// write, comparison and valid values, and the output value both models report.
#include <array>
#include <optional>
#include <string>

#include "settings/common/setting_value.hpp"

struct OutputChannelSettings {
    std::optional<long long> range, baud, config;  // config with the checksum bit, the channel in bits 0-1
    std::optional<std::string> value;              // the output of the moment: recorded, never written back
};

inline constexpr std::size_t kOutputChannels = 4;
using OutputChannelsSettings = std::array<std::optional<OutputChannelSettings>, kOutputChannels>;

// The output ranges' codes, a 6844 channel's and a 7844 card channel's alike.
WholeRange output_range_codes();
inline constexpr WholeRange kOutputBaud{3, 10};
inline constexpr WholeRange kOutputConfig{0, 0xFF};
// The command carries the channel number in the configuration byte's two low bits.
inline constexpr int kOutputChannelBits = 3;

// The 6841's output value (its blanks taken off); absent when the read failed.
std::optional<std::string> read_output_value_settings(int address);
OutputChannelsSettings read_output_channel_settings(int address);

// The changes at "output.channels[N].range" and ".config" (without the checksum bit), and ".baud" and
// ".checksum" (written only in INIT* state), for each channel the wanted record holds.
void output_channel_changes(SettingChanges& out, const OutputChannelsSettings& wanted,
                            const OutputChannelsSettings& now);

// Each changed channel as the channel page sends it, the module table following what the module holds
// afterwards; outside the INIT* state the module keeps its baud rate and checksum. `changed` counts the
// INIT*-only changes in that state. False when a field is known to neither or a channel did not take it.
bool write_output_channel_settings(int address, const OutputChannelsSettings& wanted, const OutputChannelsSettings& now,
                                   const ChangedAt& changed);
