// The analog output slot (7844) and the digital slots of the base unit.
#include <cstring>
#include <string>

#include "link/base_unit_commands.hpp"
#include "link/base_unit_detail.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"

using namespace base_detail;

// The reply has the same layout as an input slot's configuration, but the request also names a
// channel. As there, range is already stored if the last pair fails to parse.
int slot_read_output_config(int address, int slot, int channel, std::uint8_t& range, std::uint8_t& config)
{
    if (!valid_digit(slot) || !valid_digit(channel)) return 0;
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '$', channel_body(slot, channel, "B"), buf, 7)) return 0;
    std::uint8_t a = 0, r = 0, c = 0;
    if (!pair_at(buf, 1, a) || !pair_at(buf, 3, r)) return 0;
    range = r;
    if (!pair_at(buf, 5, c)) return 0;
    config = c;
    return 1;
}

int slot_set_output_config(int address, int slot, int channel, int range, int config)
{
    if (!valid_digit(slot) || !valid_digit(channel)) return 0;
    return acknowledged(address, channel_body(slot, channel, "A" + pair_text(range) + pair_text(config)));
}

// The text goes out exactly as given, so the caller must already have put it in the form the
// channel's configuration expects. Success needs a ">" reply and a CommStatus of 0.
int slot_write_output(int address, int slot, int channel, const std::string& text)
{
    if (!valid_digit(slot) || !valid_digit(channel)) return 0;
    return cmd::output_written(address, channel_body(slot, channel, text));
}

int slot_read_output(int address, int slot, int channel, std::string& text)
{
    if (!valid_digit(slot) || !valid_digit(channel)) return 0;
    char buf[kCommandBuffer];
    // run is false only when the body cannot be framed; a failed exchange is caught by
    // text_after_address, which tests CommStatus before it copies anything.
    if (!cmd::run(address, '$', channel_body(slot, channel, "6"), buf)) return 0;
    return text_after_address(buf, text);
}

int slot_trim_output(int address, int slot, int channel, int kind)
{
    if (!valid_digit(slot) || !valid_digit(channel)) return 0;
    // Only kinds 0, 1 and 4 have a command digit. Another kind returns 0 with nothing sent.
    const char* k = kind == 0 ? "0" : kind == 1 ? "1" : kind == 4 ? "4" : nullptr;
    if (!k) return 0;
    // The guard is a named local so that it lives until the exchange has finished; an unnamed
    // temporary would be destroyed at once.
    const ScopedTimeout trim_wait(100);
    return acknowledged(address, channel_body(slot, channel, k));
}

int slot_trim_output_step(int address, int slot, int channel, const char* step)
{
    // The tests run left to right, so step[1] is not read when step is null or empty. Only the
    // first two characters are sent, and they are not checked for being hex.
    if (!valid_digit(slot) || !valid_digit(channel) || !step || !step[0] || !step[1]) return 0;
    const ScopedTimeout trim_wait(100);
    return acknowledged(address, channel_body(slot, channel, std::string("3") + step[0] + step[1]));
}

// Returns 1 or -1. The caller should fill bytes beforehand, because a byte whose pair is missing
// or not hex keeps its earlier value even when the result is 1.
int slot_read_digital(int address, int slot, std::uint8_t bytes[3])
{
    if (!valid_digit(slot)) return -1;
    char buf[kCommandBuffer];
    if (!cmd::run(address, '$', slot_body(slot, "6"), buf)) return -1;
    if (!cmd::starts_with(buf, '!')) return -1;
    const std::size_t len = std::strlen(buf);
    for (int i = 0; i < 3; ++i) {
        // Pairs start at 3, 5 and 7, after "!AA". A reply of seven characters therefore fills
        // bytes[0] and bytes[1] and stops before bytes[2].
        const std::size_t at = std::size_t(3 + 2 * i);
        if (at + 2 > len) break;  // a missing pair leaves its byte
        std::uint8_t v = 0;
        if (hex_pair_value(buf + at, v)) bytes[i] = v;
    }
    return 1;
}

// The target pair precedes the data pair: target 0 with data 5 sends "0005". Failure is -1, not 0.
int slot_write_digital(int address, int slot, int target, int data)
{
    if (!valid_digit(slot)) return -1;
    char buf[kCommandBuffer];
    if (!cmd::run(address, '#', slot_body(slot, pair_text(target) + pair_text(data)), buf)) return -1;
    if (!cmd::starts_with(buf, '>')) return -1;
    return 1;
}

int slot_read_lock_mask(int address, int slot, std::uint8_t& mask)
{
    if (!valid_digit(slot)) return 0;
    return read8(address, slot_body(slot, "M"), mask);
}

// Sends the same "M" request as the 8-bit form; the caller must pick the function that matches the
// width of the slot's reply.
int slot_read_lock_mask16(int address, int slot, std::uint16_t& mask)
{
    if (!valid_digit(slot)) return 0;
    return read16(address, slot_body(slot, "M"), mask);
}

int slot_read_direction(int address, int slot, std::uint16_t& mask)
{
    if (!valid_digit(slot)) return 0;
    return read16(address, slot_body(slot, "7"), mask);
}
