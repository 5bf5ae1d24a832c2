#include "settings/base_unit/slot_settings.hpp"

#include <cmath>
#include <cstdio>

#include "link/base_unit_commands.hpp"
#include "settings/base_unit/slot_alarm_read.hpp"
#include "settings/base_unit/slot_alarm_write.hpp"
#include "settings/base_unit/slot_ranges.hpp"
#include "settings/base_unit/slot_writes.hpp"

namespace {

// The largest slot alarm limit the restore writes: the limit fields of the input cards' ranges.
constexpr double kLargestSlotLimit = 99999;

std::string slot_place(std::size_t s) { return "slots[" + std::to_string(s) + "]"; }

template <class T>
T item(const std::vector<std::optional<T>>& list, std::size_t i)
{
    return i < list.size() && list[i] ? *list[i] : T{};
}

SlotAlarmSideSettings read_side(int address, int slot, int channel, char h)
{
    SlotAlarmSideSettings side;
    int mode = 0;
    if (slot_read_alarm_mode(address, slot, channel, h, mode) == 1) side.mode = mode;
    std::string text;
    side.limit = decimal_reply(slot_read_alarm_limit(address, slot, channel, h, text), text);
    return side;
}

void compare_side(SettingChanges& out, const std::string& place, const std::optional<SlotAlarmSideSettings>& wanted,
                  const std::optional<SlotAlarmSideSettings>& now)
{
    if (!wanted) return;
    const SlotAlarmSideSettings n = now.value_or(SlotAlarmSideSettings{});
    compare_mode(out, place + ".mode", wanted->mode, n.mode);
    compare_setting(out, place + ".limit", wanted->limit, n.limit);
}

bool write_side(int address, int slot, int channel, int side, const std::optional<SlotAlarmSideSettings>& wanted,
                const std::optional<SlotAlarmSideSettings>& now)
{
    const SlotAlarmSideSettings w = wanted.value_or(SlotAlarmSideSettings{});
    const SlotAlarmSideSettings n = now.value_or(SlotAlarmSideSettings{});
    const auto mode = wanted_or_now(w.mode, n.mode);
    const auto limit = wanted_or_now(w.limit, n.limit);
    if (!mode || !limit) return false;
    ChannelAlarm alarm;
    // The output the alarm drives is no part of the settings: it goes back as the unit has it.
    if (read_channel_alarm(address, slot, channel, alarm) != 1) return false;
    alarm.state[side] = *mode;
    char text[32];
    std::snprintf(text, sizeof text, "%+.4f", limit->value);
    alarm.limit[side] = text;
    return write_channel_alarm(address, slot, channel, side, alarm, false, {}) == AlarmWrite::Complete;
}

bool write_slot(int address, int wire, std::size_t s, const SlotSettings& w, const SlotSettings& n,
                const ChangedAt& changed)
{
    const std::string place = slot_place(s);
    const int slot = int(s);
    bool ok = true;
    if (changed(place + ".range") || changed(place + ".format")) {
        const auto range = wanted_or_now(w.range, n.range), format = wanted_or_now(w.format, n.format);
        if (!range || !format) return false;
        ok = send_slot_setting(address, slot, 0, false, int(*range), int(*format), nullptr) == SlotSend::accepted;
    }
    if (changed(place + ".channel_enable"))
        ok = send_slot_channel_enable(address, slot, int(*w.channel_enable), wire) == SlotSend::accepted && ok;
    for (std::size_t ch = 0; ch < w.alarms.size(); ++ch) {
        const SlotAlarmSettings wa = item(w.alarms, ch), na = item(n.alarms, ch);
        for (int side : {kHighSide, kLowSide}) {
            const bool high = side == kHighSide;
            if (!changed(place + ".alarms[" + std::to_string(ch) + "]." + (high ? "high" : "low"))) continue;
            ok = write_side(address, slot, int(ch), side, high ? wa.high : wa.low, high ? na.high : na.low) && ok;
        }
    }
    for (std::size_t ch = 0; ch < w.channels.size(); ++ch) {
        if (!changed(place + ".channels[" + std::to_string(ch) + "]")) continue;
        const SlotOutputSettings wc = item(w.channels, ch), nc = item(n.channels, ch);
        const auto range = wanted_or_now(wc.range, nc.range), config = wanted_or_now(wc.config, nc.config);
        if (!range || !config) {
            ok = false;
            continue;
        }
        ok =
            send_slot_setting(address, slot, int(ch), true, int(*range), int(*config), nullptr) == SlotSend::accepted &&
            ok;
    }
    return ok;
}

}  // namespace

BaseUnitSettings read_base_unit_settings(int address)
{
    BaseUnitSettings slots(kBaseSlots);
    std::uint8_t types[4] = {};
    if (base_read_slot_types(address, types) != 1) return slots;
    for (int s = 0; s < kBaseSlots; ++s) {
        SlotSettings& slot = slots[std::size_t(s)];
        const std::uint8_t t = types[s];
        slot.type = t;
        if (is_input_card(t)) {
            std::uint8_t range = 0, format = 0, mask = 0;
            if (slot_read_config(address, s, range, format) == 1) {
                slot.range = range;
                slot.format = format;
            }
            if (slot_read_channel_enable(address, s, mask) == 1) slot.channel_enable = mask;
            for (int ch = 0; ch < card_channel_count(t); ++ch)
                slot.alarms.push_back(
                    SlotAlarmSettings{read_side(address, s, ch, 'H'), read_side(address, s, ch, 'L')});
        } else if (t == kCard7844) {
            for (int ch = 0; ch < 4; ++ch) {
                std::uint8_t range = 0, config = 0;
                if (slot_read_output_config(address, s, ch, range, config) == 1)
                    slot.channels.push_back(SlotOutputSettings{range, config});
                else slot.channels.push_back(std::nullopt);
            }
        }
    }
    return slots;
}

void base_unit_changes(SettingChanges& out, const BaseUnitSettings& wanted, const BaseUnitSettings& now)
{
    for (std::size_t s = 0; s < wanted.size(); ++s) {
        const SlotSettings& f = wanted[s];
        const SlotSettings n = s < now.size() ? now[s] : SlotSettings{};
        const std::string place = slot_place(s);
        if (!f.type || !n.type) continue;  // nothing to tell the cards apart by
        if (*f.type != *n.type) {
            out.push_back({place + ".type", setting_value(n.type), setting_value(f.type), false,
                           "the slot holds another card than the file's; nothing written to it"});
            continue;
        }
        compare_setting(out, place + ".range", f.range, n.range);
        compare_setting(out, place + ".format", f.format, n.format);
        compare_setting(out, place + ".channel_enable", f.channel_enable, n.channel_enable);
        for (std::size_t ch = 0; ch < f.alarms.size(); ++ch) {
            if (!f.alarms[ch]) continue;
            const SlotAlarmSettings na = item(n.alarms, ch);
            const std::string at = place + ".alarms[" + std::to_string(ch) + "]";
            compare_side(out, at + ".high", f.alarms[ch]->high, na.high);
            compare_side(out, at + ".low", f.alarms[ch]->low, na.low);
        }
        for (std::size_t ch = 0; ch < f.channels.size(); ++ch) {
            if (!f.channels[ch]) continue;
            const SlotOutputSettings nc = item(n.channels, ch);
            const std::string at = place + ".channels[" + std::to_string(ch) + "]";
            compare_setting(out, at + ".range", f.channels[ch]->range, nc.range);
            compare_setting(out, at + ".config", f.channels[ch]->config, nc.config);
        }
    }
}

bool write_base_unit_settings(int address, int wire, const BaseUnitSettings& wanted, const BaseUnitSettings& now,
                              const ChangedAt& changed)
{
    bool ok = true;
    for (std::size_t s = 0; s < wanted.size(); ++s)
        if (changed(slot_place(s) + "."))
            ok = write_slot(address, wire, s, wanted[s], s < now.size() ? now[s] : SlotSettings{}, changed) && ok;
    return ok;
}

bool slot_range_fits(std::uint8_t card, long range)
{
    return range >= 0 && range <= 0xFF && slot_range_index(card, int(range)) >= 0;
}

WholeRange slot_channel_enable_range(std::uint8_t card) { return {0, (1L << card_channel_count(card)) - 1}; }

std::size_t slot_alarm_channels(std::uint8_t card)
{
    return std::size_t(is_input_card(card) ? card_channel_count(card) : 0);
}

std::size_t slot_output_channels(std::uint8_t card) { return card == kCard7844 ? 4 : 0; }

bool slot_limit_fits(double v) { return std::fabs(v) <= kLargestSlotLimit; }
