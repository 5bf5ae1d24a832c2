/*
 * Reads and writes analog output values and the per-channel configuration. The value reads go
 * through one helper that checks the acknowledgement and the start of the text before it touches
 * the caller's string. Single-channel and four-channel commands differ in a channel digit added to
 * the body, which is range-checked before a value is read or written.
 */
#include "link/analog_output_commands.hpp"

#include <string_view>

#include "link/command_helpers.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "platform/number_text.hpp"

namespace {

bool valid_channel(int channel) { return channel >= 0 && channel <= 3; }

using cmd::pair_text;

// A value text as one of the three formats begins: a finite decimal number, or three hexadecimal
// digits. "nan", "inf", "1e39" or nothing at all is no value.
bool value_text_usable(const char* text)
{
    // An out-of-range number is refused here and not passed on to the digit test, because "1E39"
    // also begins with three hexadecimal digits. A text such as "FFF" has no decimal prefix and is
    // judged by the loop.
    switch (platform::decimal_prefix(text).status) {
    case platform::NumberRead::ok: return true;
    case platform::NumberRead::out_of_range: return false;
    case platform::NumberRead::none: break;
    }
    for (int k = 0; k < 3; ++k)
        if (hex_digit_value(text[k]) < 0) return false;
    return true;
}

// "!" and a valid address pair: the text after them is the value.
int read_value(int address, std::string_view body, std::string& text)
{
    char buf[kCommandBuffer];
    if (!cmd::run(address, '$', body, buf) || !cmd::address_ack(buf)) return 0;
    if (!value_text_usable(buf + 3)) {
        Link.CommStatus = CommBadReply;
        return 0;
    }
    text = buf + 3;
    return 1;
}

}  // namespace

int read_output_value(int address, std::string& text) { return read_value(address, "6", text); }

int read_output_readback(int address, std::string& text)
{
    const ScopedTimeout readback_wait(50);
    return read_value(address, "8", text);
}

int write_output(int address, const std::string& text) { return cmd::output_written(address, text); }

int read_channel_output(int address, int channel, std::string& text)
{
    if (!valid_channel(channel)) return 0;
    // Channel 2 sends the body "62"; the std::string makes the + join text instead of moving a
    // pointer.
    return read_value(address, std::string("6") + char('0' + channel), text);
}

int write_channel_output(int address, int channel, const std::string& text)
{
    if (!valid_channel(channel)) return 0;
    return cmd::output_written(address, char('0' + channel) + text);
}

int set_channel_config(int old_address, int new_address, const ModuleRecord& record, int channel)
{
    if (!valid_channel(channel)) return 0;
    // The channel check above also guards these array lookups. New address 5, range 0x31, baud
    // code 6, configuration 0x10 and channel 2 give "05310612".
    const std::string body = pair_text(new_address) + pair_text(record.channel_range()[channel]) +
                             pair_text(record.baud_code) + pair_text(record.channel_config()[channel] | channel);
    char buf[kCommandBuffer];
    if (!cmd::run_at(old_address, '%', body, buf)) return 0;
    return cmd::config_reply(buf);
}

int read_output_channel_config(int address, int channel, int& range, int& baud_code, int& config)
{
    char buf[kCommandBuffer];
    // The mask keeps the digit within '0' to '3', so channel 5 asks for channel 1.
    const char body[3] = {'2', char('0' + (channel & 3)), 0};
    if (!cmd::run(address, '$', body, buf)) return 0;
    cmd::check_ack(buf, 9);
    // The pairs at 3, 5 and 7 are collected here first, so a bad one leaves all three outputs
    // unchanged.
    std::uint8_t v[3];
    for (int i = 0; i < 3; ++i)
        if (!cmd::pair_at(buf, 3 + 2 * i, v[i])) return 0;
    if (Link.CommStatus != CommOk) return 0;
    range = v[0];
    baud_code = v[1];
    config = v[2];
    return 1;
}
