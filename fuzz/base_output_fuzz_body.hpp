/*
 * Runs the base-unit and analog-output commands against replies made of fuzz bytes and requires
 * each checked result to stay within its range. run_one takes the settings from the flags, lets
 * value_texts check the number formatting, then opens the line and issues the commands in turn.
 * The configuration and alarm-mode results go into the record behind seen(), which outlives the
 * case so that a caller can inspect it. Link state is shared between commands and is reset at the
 * end of a completed case.
 */
#pragma once
// One fuzz case for the base-unit and analog-output command sets: every reply the far end gives is
// the input (after its first byte, which picks the settings); the value texts get numbers made of it.
#include <cmath>
#include <cstring>
#include <string>

#include "link/analog_output_commands.hpp"
#include "link/base_unit_commands.hpp"
#include "link/output_values.hpp"
#include "model/keycodes.hpp"
#include "replay_case.hpp"

namespace basefuzz {

using linkfuzz::require;
using linkfuzz::status_ok;

// Reads data[0], so it needs at least one byte.
inline void value_texts(const std::uint8_t* data, std::size_t size)
{
    // Input shorter than four bytes leaves the rest of v zero. Any bit pattern can turn up,
    // including NaN and infinity, and the formatters have to cope with them.
    float v = 0;
    std::memcpy(&v, data, size < sizeof v ? size : sizeof v);
    require(format_fixed_value(v, 2, 3).size() == 6);
    const std::string s = format_signed_value(v, 3, 2);
    require(s.empty() || s.size() == 7);
    // The argument runs from -300 to 9135, so it covers negative numbers and ones too big for
    // three hex digits.
    require(format_hex_value(int(data[0]) * 37 - 300, 3).size() == 3);
    const int keys[] = {key::Up, key::Down, key::Left, key::Right};
    for (int format = 0; format < 3; ++format)
        for (int key : keys) {
            const float stepped = step_output_value(std::isfinite(v) ? v : 0.0f, key, format, 0x30 + data[0] % 3);
            require(output_value_text(stepped, format).size() <= 7);
        }
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int format = 0; format < 3; ++format) output_text_value(text.c_str(), format);
}

// What one case's configuration and alarm-mode reads made of the reply, for exact checks of
// hand-made ones. A read that fails leaves its sentinel.
constexpr int kUnread = -7;
struct Seen {
    int config_ok = 0, mode_ok = 0;
    // address starts as the address being asked, so 0x21 alone does not show whether the read
    // worked; config_ok does.
    int address = 0x21, baud = kUnread, format = kUnread, mode = kUnread;
};
inline Seen& seen()
{
    static Seen s;
    return s;
}

inline int run_one(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t flags = linkfuzz::begin_case(data, size);
    const ScopedChecksum checksum(linkfuzz::checksum_of_case(flags));
    // Bit 3 of the flags goes here and bits 4 and 5 give the format: 0x28 sets answers_at_00 and
    // picks format 2.
    module_record(0x21).answers_at_00 = (flags >> 3) & 1;
    const int format = (flags >> 4) & 3;
    value_texts(data, size);
    if (!open_line_8n1(0, 9600)) return 0;

    Seen& got = seen();
    // Cleared before the first read, because the checks below compare against the sentinels.
    got = Seen{};
    got.config_ok = base_read_config(got.address, got.baud, got.format);
    if (got.config_ok == 1) {
        require(got.address >= 0 && got.address <= 255 && got.baud >= 0 && got.baud <= 255 && got.format >= 0 &&
                got.format <= 255);
    } else {
        // A failed read must leave all three outputs untouched.
        require(got.config_ok == 0 && got.address == 0x21 && got.baud == kUnread && got.format == kUnread);
    }
    int address = 0x21, baud = 0, fmt = 0, init = 0;
    // The lambda limits the changed timeout to the probe; the commands after it run with the
    // previous one.
    const int probed = [&] {
        const ScopedTimeout probe_wait(4);
        return base_probe_init_state(address, baud, fmt, init);
    }();
    require(probed == 0 || probed == 1);
    require(!(probed == 1 && Link.CommStatus != CommOk));
    status_ok();
    ModuleRecord& r = module_record(0x21);
    base_read_slots_into(0x21, r);
    double value = 0;
    const int reading = slot_read_input(0x21, 1, 3, value, format);
    require(reading == 1 || reading == -1 || reading == -2 || reading == -3);
    require(slot_read_cjc(0x21, 0, value) != 0);
    std::string text;
    std::uint8_t bytes[3] = {}, mask8 = 0, status = 0;
    std::uint16_t mask16 = 0;
    slot_read_output(0x21, 1, 2, text);
    require(text.size() <= 80);
    slot_read_digital(0x21, 2, bytes);
    slot_read_lock_mask(0x21, 2, mask8);
    slot_read_lock_mask16(0x21, 2, mask16);
    slot_read_direction(0x21, 2, mask16);
    int& mode = got.mode;
    got.mode_ok = slot_read_alarm_mode(0x21, 0, 5, 'H', mode);
    // A letter that names no mode is answered but leaves the mode as it was.
    require(got.mode_ok == 1 ? mode == kUnread || (mode >= 0 && mode <= 2) : got.mode_ok == 0 && mode == kUnread);
    slot_read_alarm_limit(0x21, 0, 5, 'L', text);
    // On success the channel must not come back as a letter from A to F.
    char out_slot = 0, out_channel = 0;
    if (slot_read_alarm_output(0x21, 0, 5, 'H', out_slot, out_channel) == 1)
        require(out_channel < 'A' || out_channel > 'F');
    slot_read_alarm_status(0x21, 0, 5, status);
    status_ok();

    read_output_value(0x21, text);
    read_output_readback(0x21, text);
    read_channel_output(0x21, 3, text);
    // Parses whatever text the reads above left behind, whether or not they succeeded.
    output_text_value(text.c_str(), format);
    const int written = set_channel_config(0x21, 0x21, r, 3);
    require(written >= -1 && written <= 1);
    status_ok();
    reset_link_state();
    return 0;
}

}  // namespace basefuzz
