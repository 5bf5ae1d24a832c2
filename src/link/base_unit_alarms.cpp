// Alarms of the base unit's input slots: mode, enable, limit, the output they drive, status.
#include <cstring>
#include <string>

#include "link/base_unit_commands.hpp"
#include "link/base_unit_detail.hpp"
#include "link/transaction.hpp"
#include "link/value_fields.hpp"

using namespace base_detail;

namespace {

// Run before a body is built, so a bad slot, channel or side costs no transaction and leaves
// CommStatus alone.
bool valid(int slot, int channel, char h) { return valid_digit(slot) && valid_digit(channel) && valid_side(h); }

// Puts the alarm side in front of the rest: 'H' and "EE" give "HEE", to which the callers add the
// leading "A" or "R".
std::string side(char h, std::string_view rest)
{
    std::string s(1, h);
    s.append(rest);
    return s;
}

}  // namespace

int slot_read_alarm_mode(int address, int slot, int channel, char h, int& mode)
{
    if (!valid(slot, channel, h)) return 0;
    char buf[kCommandBuffer];
    if (!cmd::run(address, '$', channel_body(slot, channel, "A" + std::string(1, h)), buf)) return 0;
    if (!cmd::starts_with(buf, '!')) return 0;
    // A reply without a fourth character still counts as success and leaves mode unchanged, so the
    // caller should set mode beforehand.
    if (std::strlen(buf) >= 4) {
        switch (buf[3]) {
        case 'D': mode = kSlotAlarmDisabled; break;
        case 'M': mode = kSlotAlarmMomentary; break;
        case 'L': mode = kSlotAlarmLatching; break;
        }
    }
    return 1;
}

int slot_set_alarm_mode(int address, int slot, int channel, char h, int mode)
{
    if (!valid(slot, channel, h)) return 0;
    // Comes after the validity check, so mode 0 with a bad slot still gives 0.
    if (mode == kSlotAlarmDisabled) return 1;  // disabling is slot_enable_alarm's
    const char* m = mode == kSlotAlarmMomentary ? "M" : mode == kSlotAlarmLatching ? "L" : nullptr;
    if (!m) return 0;
    // Slot 2, channel 5, side 'H' and momentary mode give "S2C5AHM".
    return acknowledged(address, channel_body(slot, channel, "A" + side(h, m)));
}

int slot_enable_alarm(int address, int slot, int channel, char h, int on)
{
    if (!valid(slot, channel, h)) return 0;
    return acknowledged(address, channel_body(slot, channel, "A" + side(h, on ? "EE" : "ED")));
}

int slot_read_alarm_limit(int address, int slot, int channel, char h, std::string& text)
{
    if (!valid(slot, channel, h)) return 0;
    char buf[kCommandBuffer];
    if (!cmd::run(address, '$', channel_body(slot, channel, "R" + side(h, "U")), buf)) return 0;
    if (!cmd::starts_with(buf, '!')) return 0;
    // The length is tested first because in a shorter reply buf + 3 lies beyond the terminator.
    const char* limit = std::strlen(buf) >= 3 ? buf + 3 : "";
    double value;
    if (!read_decimal_prefix(limit, value)) {
        note_wrong_form();  // "nan", "inf" or "1e39" is no limit
        return 0;
    }
    text = limit;
    return 1;
}

int slot_set_alarm_limit(int address, int slot, int channel, char h, const std::string& text)
{
    if (!valid(slot, channel, h)) return 0;
    // The limit text is sent exactly as given; the caller has to supply it in the form the slot
    // expects.
    return acknowledged(address, channel_body(slot, channel, "A" + side(h, "U" + text)));
}

int slot_read_alarm_output(int address, int slot, int channel, char h, char& out_slot, char& out_channel)
{
    if (!valid(slot, channel, h)) return 0;
    char buf[kCommandBuffer];
    if (!cmd::run(address, '$', channel_body(slot, channel, "R" + side(h, "C")), buf)) return 0;
    if (Link.CommStatus != CommOk) return 0;
    // The fixed letters are checked as well as the length, since the two characters between them
    // are handed on without further tests.
    if (std::strlen(buf) != 7 || buf[0] != '!' || buf[3] != 'S' || buf[5] != 'C') {
        Link.CommStatus = CommBadReply;
        return 0;
    }
    out_slot = buf[4];
    const char n = buf[6];
    // 'C' (67) becomes '<' (60), and '<' - '0' is 12. Digits and '*' pass unchanged.
    out_channel = (n >= 'A' && n <= 'F') ? char(n - 7) : n;  // ':'..'?' so that n - '0' is 10..15
    return 1;
}

int slot_set_alarm_output(int address, int slot, int channel, char h, char out_slot, char out_channel)
{
    if (!valid(slot, channel, h)) return 0;
    // Reverses the shift made in slot_read_alarm_output, so a pair read there can be written back
    // as it is: '<' (60) becomes 'C' (67) again.
    const char n = (out_channel >= ':' && out_channel <= '?') ? char(out_channel + 7) : out_channel;
    // Side 'H', out_slot '2' and out_channel '<' give "AHCS2CC"; the last C is the channel digit,
    // the one before it the marker.
    const std::string body = "A" + side(h, "C") + "S" + out_slot + "C" + n;
    return acknowledged(address, channel_body(slot, channel, body));
}

int slot_read_alarm_status(int address, int slot, int channel, std::uint8_t& status)
{
    if (!valid_digit(slot) || !valid_digit(channel)) return 0;
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '$', channel_body(slot, channel, "S"), buf, 5)) return 0;
    std::uint8_t a = 0, s = 0;
    // The address pair is converted only to prove it valid; its value is dropped. status changes
    // only when both pairs are good.
    if (!pair_at(buf, 1, a) || !pair_at(buf, 3, s)) return 0;
    status = s;
    return 1;
}

int slot_clear_alarm(int address, int slot, int channel, char h)
{
    if (!valid(slot, channel, h)) return 0;
    // Clears one side only; a channel with both alarms latched needs a call for 'H' and another
    // for 'L'.
    return acknowledged(address, channel_body(slot, channel, "C" + std::string(1, h)));
}
