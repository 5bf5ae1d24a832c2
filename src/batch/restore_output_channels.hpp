#pragma once
// The 6844's four channel configurations of a backup compared with the module and written back
// through its channel page's own write.
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/restore.hpp"
#include "settings/output/output_settings.hpp"

// The output blocks of a backup: an output value as its text (null when not read), the 6844's channels.
nlohmann::ordered_json output_text_json(const std::optional<std::string>& text);
nlohmann::ordered_json output_channels_json(const OutputChannelsSettings& channels);

// Range and configuration byte (slew rate and format) per channel; the baud rate and the checksum bit
// every channel carries are the module's and go only to a module in its INIT* state. The output
// values are readings: recorded only.
void output_channel_differences(std::vector<Difference>& out, const nlohmann::ordered_json& file,
                                const nlohmann::ordered_json& now);

// Writes each channel that differs; false when a write failed or its read-back is not what was sent.
bool write_output_channels(int address, const nlohmann::ordered_json& file, const nlohmann::ordered_json& now,
                           const std::vector<Difference>& diffs);
