#pragma once
// The base unit's slots as records: each card's range, format, channel enables and channel alarms (an
// input card) or channel configurations (the output card), with their read, write, comparison and
// valid values.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/common/setting_value.hpp"

struct SlotAlarmSideSettings {
    std::optional<int> mode;  // 0 off, 1 momentary, 2 latching
    std::optional<Number> limit;
};

struct SlotAlarmSettings {
    std::optional<SlotAlarmSideSettings> high, low;
};

struct SlotOutputSettings {
    std::optional<long long> range, config;
};

struct SlotSettings {
    std::optional<long long> type;  // the card; absent: the slot types were not read
    std::optional<long long> range, format, channel_enable;
    std::vector<std::optional<SlotAlarmSettings>> alarms;     // an input card's, by channel
    std::vector<std::optional<SlotOutputSettings>> channels;  // the output card's, by channel
};

using BaseUnitSettings = std::vector<SlotSettings>;  // by slot

// Every slot; an input card's alarms and the output card's channels by the card's channel count.
BaseUnitSettings read_base_unit_settings(int address);

// The changes at "slots[N].<field>". A slot whose card is not the wanted one gives one refused change at
// "slots[N].type" and nothing else of that slot.
void base_unit_changes(SettingChanges& out, const BaseUnitSettings& wanted, const BaseUnitSettings& now);

// Each slot's changes as the slot pages write them, each field the wanted one else the module's;
// false when a field is known to neither or a write failed.
bool write_base_unit_settings(int address, int wire, const BaseUnitSettings& wanted, const BaseUnitSettings& now,
                              const ChangedAt& changed);

// The valid values of a slot holding `card`.
bool slot_range_fits(std::uint8_t card, long range);
WholeRange slot_channel_enable_range(std::uint8_t card);
std::size_t slot_alarm_channels(std::uint8_t card);
std::size_t slot_output_channels(std::uint8_t card);
inline constexpr WholeRange kSlotType{0, 0xFF};
inline constexpr WholeRange kSlotFormat{0, 0xFF};
inline constexpr WholeRange kSlotOutputConfig{0, 0xFF};
inline constexpr const char* kSlotLimitField = "the slot alarm limit (-99999..99999)";
bool slot_limit_fits(double v);
