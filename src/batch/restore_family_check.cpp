/*
 * Validates the family blocks of one module of a backup and reports the first value that does not
 * fit. One Check goes through a checker per block; each stops at its first problem, and Check
 * keeps the text with the place in the file. Null and absent values mostly pass, because a backup
 * holds null where a read failed. Type and range tests come before the conversions that depend on
 * them, and several limits depend on another value of the same module, such as its input range or
 * a slot's card type.
 */
#include "batch/restore_family_check.hpp"

#include <cmath>

#include "batch/module_settings.hpp"
#include "link/base_unit_commands.hpp"
#include "settings/base_unit/slot_settings.hpp"
#include "settings/counter/counter_settings.hpp"
#include "settings/display/display_settings.hpp"
#include "settings/logger/logger_settings.hpp"
#include "settings/output/output_settings.hpp"
#include "settings/strain_gauge/gauge_settings.hpp"

using nlohmann::ordered_json;

namespace {

struct Check {
    std::string why;

    // Returns false in every case, so a check can end in "|| fail(...)" or "return fail(...)".
    // Only the first problem is kept; a later call leaves the text alone.
    bool fail(const std::string& at, const std::string& what)
    {
        if (why.empty()) why = at + ": " + what;
        return false;
    }
    // The value at key, or null when absent or null (a read the backup could not make).
    static const ordered_json& at(const ordered_json& j, const char* key)
    {
        // The shared null lives as long as the program, so a reference to it can be returned. The
        // contains test must stay, since operator[] on a const object is undefined for a missing
        // key.
        static const ordered_json none;
        return j.is_object() && j.contains(key) ? j[key] : none;
    }
    // Null passes as an object. Callers either return early on null or go on reading through at,
    // which gives null for every key of a null value.
    bool object(const ordered_json& j, const std::string& place)
    {
        return j.is_null() || j.is_object() || fail(place, "not an object");
    }
    // On success the value is null or a whole number within lo..hi, so a caller that has excluded
    // null may convert it. With limits 0..255, a value of 300 is refused as "300 is outside
    // 0..255".
    bool integer(const ordered_json& j, const char* key, const std::string& place, long lo, long hi)
    {
        const ordered_json& v = at(j, key);
        const std::string where = place + "." + key;
        if (v.is_null()) return true;
        if (!v.is_number_integer()) return fail(where, "not a whole number");
        if (!whole_number_in(v, lo, hi))
            return fail(where, v.dump() + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return true;
    }
    bool integer(const ordered_json& j, const char* key, const std::string& place, WholeRange r)
    {
        return integer(j, key, place, r.lo, r.hi);
    }
    // A number the test accepts, or null.
    template <class Fits>
    bool number(const ordered_json& j, const char* key, const std::string& place, const std::string& field, Fits fits)
    {
        const ordered_json& v = at(j, key);
        const std::string where = place + "." + key;
        if (v.is_null()) return true;
        if (!v.is_number()) return fail(where, "not a number");
        // Whole numbers are accepted here too: 5 and 5.0 both reach the test as the double 5.0.
        if (!fits(v.get<double>())) return fail(where, v.dump() + " does not fit " + field);
        return true;
    }
    // The name must be one that alarm_mode_of knows; a negative result means it is not.
    bool mode(const ordered_json& j, const char* key, const std::string& place)
    {
        const ordered_json& v = at(j, key);
        if (v.is_null() || (v.is_string() && codec::alarm_mode_of(v.get<std::string>()) >= 0)) return true;
        return fail(place + "." + key, "not one of \"off\", \"momentary\", \"latching\"");
    }
    bool boolean(const ordered_json& j, const char* key, const std::string& place)
    {
        const ordered_json& v = at(j, key);
        return v.is_null() || v.is_boolean() || fail(place + "." + key, "not true or false");
    }
    // Checks only the type and the upper limit of the length. A shorter list passes, and the
    // entries are left to the caller.
    bool array(const ordered_json& j, const char* key, const std::string& place, std::size_t most)
    {
        const ordered_json& v = at(j, key);
        if (v.is_null()) return true;
        if (!v.is_array()) return fail(place + "." + key, "not a list");
        if (v.size() > most)
            return fail(place + "." + key, std::to_string(v.size()) + " entries, at most " + std::to_string(most));
        return true;
    }
};

// Gives -1 for a range that is absent, not whole or outside 0..255. The bounds are tested before
// the conversion, so 256 becomes -1 instead of being used as a code.
int range_of(const ordered_json& m)
{
    const ordered_json& r = Check::at(Check::at(m, "configuration"), "range");
    return whole_number_in(r, 0, 0xFF) ? r.get<int>() : -1;
}

bool check_display(Check& c, const ordered_json& m, const std::string& place)
{
    const ordered_json& d = Check::at(m, "display");
    if (!c.object(d, place)) return false;
    if (d.is_null()) return true;
    const int range = range_of(m);
    // The input limits are judged by the module's range code, while the two scale values have one
    // fixed test for every range.
    const std::string input_field = display_input_limit_field(range);
    const auto input = [range](double v) { return display_input_limit_fits(range, v); };
    return c.boolean(d, "scaling", place) && c.number(d, "input_low", place, input_field, input) &&
           c.number(d, "input_high", place, input_field, input) &&
           c.number(d, "scale_low", place, kDisplayScaleField, display_scale_fits) &&
           c.number(d, "scale_high", place, kDisplayScaleField, display_scale_fits);
}

bool check_gauge(Check& c, const ordered_json& m, const std::string& place)
{
    const ordered_json& g = Check::at(m, "gauge");
    if (!c.object(g, place)) return false;
    if (g.is_null()) return true;
    const int range = range_of(m);
    const std::string field = gauge_limit_field(range);
    // Builds the test for one side: fits(true) gives the test of the high limit and fits(false)
    // that of the low one, both bound to the same range.
    const auto fits = [range](bool high) {
        return [range, high](double v) { return gauge_limit_fits(range, high, v); };
    };
    return c.mode(g, "alarm_mode", place) && c.number(g, "high_limit", place, field, fits(true)) &&
           c.number(g, "low_limit", place, field, fits(false));
}

bool check_logger(Check& c, const ordered_json& m, const std::string& place)
{
    const ordered_json& l = Check::at(m, "logger");
    if (!c.object(l, place)) return false;
    if (l.is_null()) return true;
    if (!c.integer(l, "interval", place, kLoggerInterval) || !c.integer(l, "standalone", place, kLoggerStandalone) ||
        !c.integer(l, "storage_mode", place, kLoggerStorageMode) ||
        !c.integer(l, "channel_mask", place, kLoggerChannelMask) ||
        !c.integer(l, "record_mode", place, kLoggerRecordMode) || !c.array(l, "alarms", place, kLoggerChannels))
        return false;
    const ordered_json& alarms = Check::at(l, "alarms");
    // The list may still be null here, since the array check lets null pass; the is_array
    // condition then skips the loop.
    for (std::size_t ch = 0; alarms.is_array() && ch < alarms.size(); ++ch) {
        const std::string at = place + ".alarms[" + std::to_string(ch) + "]";
        if (!c.object(alarms[ch], at) || !c.number(alarms[ch], "high", at, kLoggerLimitField, logger_limit_fits) ||
            !c.number(alarms[ch], "low", at, kLoggerLimitField, logger_limit_fits))
            return false;
    }
    return true;
}

// Fields of both counter models are checked whatever the module's name: led and alarm_mode as well
// as alarm_enable. Those the file lacks read as null and pass.
bool check_counter(Check& c, const ordered_json& m, const std::string& place)
{
    const ordered_json& k = Check::at(m, "counter");
    if (!c.object(k, place)) return false;
    if (k.is_null()) return true;
    if (!c.array(k, "counters", place, kCounters)) return false;
    const ordered_json& counters = Check::at(k, "counters");
    for (std::size_t n = 0; counters.is_array() && n < counters.size(); ++n) {
        const std::string at = place + ".counters[" + std::to_string(n) + "]";
        const ordered_json& one = counters[n];
        if (!c.object(one, at) || !c.integer(one, "running", at, kCounterRunning) ||
            !c.integer(one, "max_count", at, kCounterMaxCount) ||
            !c.number(one, "preset", at, kCounterCountField, counter_count_fits) ||
            !c.number(one, "alarm_limit", at, kCounterCountField, counter_count_fits))
            return false;
    }
    return c.number(k, "trigger_high", place, kCounterLevelField, counter_level_fits) &&
           c.number(k, "trigger_low", place, kCounterLevelField, counter_level_fits) &&
           c.integer(k, "min_width_high", place, kCounterMinWidth) &&
           c.integer(k, "min_width_low", place, kCounterMinWidth) && c.integer(k, "gate_level", place, kCounterDigit) &&
           c.integer(k, "filter", place, kCounterDigit) && c.integer(k, "input_signal", place, kCounterDigit) &&
           c.integer(k, "led", place, kCounterLed) && c.mode(k, "alarm_mode", place) &&
           c.integer(k, "alarm_enable", place, kCounterAlarmEnable);
}

bool check_output_channels(Check& c, const ordered_json& m, const std::string& place)
{
    const ordered_json& o = Check::at(m, "output");
    if (!c.object(o, place)) return false;
    if (!c.array(o, "channels", place, kOutputChannels)) return false;
    const ordered_json& channels = Check::at(o, "channels");
    for (std::size_t ch = 0; channels.is_array() && ch < channels.size(); ++ch) {
        const std::string at = place + ".channels[" + std::to_string(ch) + "]";
        const ordered_json& one = channels[ch];
        if (!c.object(one, at) || !c.integer(one, "range", at, output_range_codes()) ||
            !c.integer(one, "baud", at, kOutputBaud) || !c.integer(one, "config", at, kOutputConfig))
            return false;
        const ordered_json& config = Check::at(one, "config");
        // The conversion relies on the integer check above having passed. With the two low bits as
        // the mask, a config of 4 passes this test and 6 is refused, because 6 has bit 1 set.
        if (!config.is_null() && (config.get<int>() & kOutputChannelBits) != 0)
            return c.fail(at + ".config", config.dump() + " has its two low bits set (they carry the channel)");
    }
    return true;
}

bool check_slot(Check& c, const ordered_json& slot, std::size_t s, const std::string& place)
{
    if (!slot.is_object()) return c.fail(place, "not an object");
    const ordered_json& number = Check::at(slot, "slot");
    // Both limits are s, so the entry at index 2 must hold slot number 2. Null fails here, unlike
    // in the optional fields: the slot number is required and the entries must stand in slot
    // order.
    if (!whole_number_in(number, long(s), long(s))) return c.fail(place + ".slot", "not " + std::to_string(s));
    if (!c.integer(slot, "type", place, kSlotType)) return false;
    const ordered_json& type = Check::at(slot, "type");
    // An unknown type is judged as card 0, and the card then sets the limits for the range, the
    // channel enable mask and the lengths of both lists. The type has to be checked before it is
    // narrowed to a byte.
    const std::uint8_t card = type.is_null() ? 0 : std::uint8_t(type.get<int>());
    const ordered_json& range = Check::at(slot, "range");
    if (!range.is_null() && (!range.is_number_integer() || !slot_range_fits(card, range.get<long>())))
        return c.fail(place + ".range", range.dump() + " is not a range of the slot's card");
    if (!c.integer(slot, "format", place, kSlotFormat) ||
        !c.integer(slot, "channel_enable", place, slot_channel_enable_range(card)) ||
        !c.array(slot, "alarms", place, slot_alarm_channels(card)) ||
        !c.array(slot, "channels", place, slot_output_channels(card)))
        return false;
    const ordered_json& alarms = Check::at(slot, "alarms");
    for (std::size_t ch = 0; alarms.is_array() && ch < alarms.size(); ++ch) {
        const std::string at = place + ".alarms[" + std::to_string(ch) + "]";
        if (!c.object(alarms[ch], at)) return false;
        // Each side is an object of its own with a mode and a limit. A missing side reads as null
        // and passes, as do its two fields.
        for (const char* side : {"high", "low"}) {
            const ordered_json& one = Check::at(alarms[ch], side);
            const std::string where = at + "." + side;
            if (!c.object(one, where) || !c.mode(one, "mode", where) ||
                !c.number(one, "limit", where, kSlotLimitField, slot_limit_fits))
                return false;
        }
    }
    const ordered_json& outputs = Check::at(slot, "channels");
    // The range codes are the same as for the output block's channels, but config has its own
    // limits here.
    for (std::size_t ch = 0; outputs.is_array() && ch < outputs.size(); ++ch) {
        const std::string at = place + ".channels[" + std::to_string(ch) + "]";
        if (!c.object(outputs[ch], at) || !c.integer(outputs[ch], "range", at, output_range_codes()) ||
            !c.integer(outputs[ch], "config", at, kSlotOutputConfig))
            return false;
    }
    return true;
}

// The slots sit directly in the module, so place is the module's own and a problem reads like
// "modules[0].slots[2].type".
bool check_slots(Check& c, const ordered_json& m, const std::string& place)
{
    if (!c.array(m, "slots", place, kBaseSlots)) return false;
    const ordered_json& slots = Check::at(m, "slots");
    for (std::size_t s = 0; slots.is_array() && s < slots.size(); ++s)
        if (!check_slot(c, slots[s], s, place + ".slots[" + std::to_string(s) + "]")) return false;
    return true;
}

}  // namespace

bool whole_number_in(const ordered_json& v, long lo, long hi)
{
    // Unsigned values are compared as unsigned: converted to signed, 18446744073709551615 would
    // become -1 and pass for -1..5. A negative hi admits none of them. A lo of 0 or less is not
    // converted, because -5 would turn into a huge number and refuse a valid 3.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return hi >= 0 && u <= std::uint64_t(hi) && (lo <= 0 || u >= std::uint64_t(lo));
    }
    // is_number_integer is true for unsigned numbers too, so their branch has to come first. A
    // number stored as floating point, such as 5.0, is refused.
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    return n >= lo && n <= hi;
}

std::string family_block_problem(const ordered_json& m, const std::string& place)
{
    Check c;
    // The chain stops at the first block with a problem. The result of check_slots can be ignored,
    // because every failure leaves its text in c.why, which stays empty only when all blocks
    // passed.
    if (check_display(c, m, place + ".display") && check_gauge(c, m, place + ".gauge") &&
        check_logger(c, m, place + ".logger") && check_counter(c, m, place + ".counter") &&
        check_output_channels(c, m, place + ".output"))
        check_slots(c, m, place);
    return c.why;
}
