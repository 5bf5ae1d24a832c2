#pragma once
// The channel-enable mask of the multichannel input modules: its read, its write, its comparison and
// its valid values.
#include <optional>

#include "settings/common/setting_value.hpp"

inline constexpr WholeRange kChannelEnableMask{0, 0xFF};

std::optional<long long> read_channel_enable_settings(int address);

// The change at "channel_enable".
void channel_enable_changes(SettingChanges& out, const std::optional<long long>& wanted,
                            const std::optional<long long>& now);

// The mask as the channel page sends it, with the read-back at `from` (00 in INIT* state); false when
// it was not taken.
bool write_channel_enable_settings(int address, int from, long long mask);
