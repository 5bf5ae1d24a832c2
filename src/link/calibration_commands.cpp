/*
 * Builds the calibration commands, sends each as one "$" transaction and reduces the reply to 1 or
 * 0. Input calibration and the cold-junction offset need a reply of exactly three characters,
 * while the output trims accept any length after "!" and a valid address pair. Public functions
 * for a whole module pass channel -1 to the shared helpers, which then leave out the channel
 * digit. Arguments are checked before anything is sent.
 */
#include "link/calibration_commands.hpp"

#include <cstring>

#include "link/command_helpers.hpp"

namespace {

bool upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool step_text(const char* step) { return step && std::strlen(step) == 2 && upper_hex(step[0]) && upper_hex(step[1]); }

// "!" followed by a valid address pair, any length.
int output_ack(int address, const std::string& body)
{
    char buf[kCommandBuffer];
    cmd::run(address, '$', body, buf);
    return cmd::address_ack(buf) ? 1 : 0;
}

// A negative channel means the module has no channel digit: letter "0" gives "0", and with channel
// 2 it gives "02".
int output_point(int address, const char* letter, int channel)
{
    // Cleared first so that a channel refused below does not appear with the error of an earlier
    // exchange.
    Link.CommStatus = CommOk;
    std::string body = letter;
    if (channel >= 0) {
        if (channel > 3) return 0;
        body += char('0' + channel);
    }
    const ScopedTimeout calibration_wait(100);
    return output_ack(address, body);
}

int trim(int address, int channel, const char* step)
{
    Link.CommStatus = CommOk;
    // The step is checked before the body is built, so a null or lower-case step never reaches the
    // line.
    if (!step_text(step) || channel > 3) return 0;
    std::string body = "3";
    if (channel >= 0) body += char('0' + channel);
    body += step;
    return output_ack(address, body);
}

int short_reply(int address, const char* body)
{
    char buf[kCommandBuffer];
    cmd::run(address, '$', body, buf);
    return cmd::checked(buf, 3) ? 1 : 0;
}

}  // namespace

int calibrate_zero(int address) { return short_reply(address, "1"); }
int calibrate_span(int address) { return short_reply(address, "0"); }

int read_cjc(int address, std::string& text)
{
    char buf[kCommandBuffer];
    cmd::run(address, '$', "3", buf);
    // Both the exchange and the leading ">" must hold. The text after it is handed on without a
    // check that it is a number.
    if (Link.CommStatus != CommOk || !cmd::starts_with(buf, '>')) {
        text.clear();
        return 0;
    }
    text = buf + 1;
    return 1;
}

int set_cjc_offset(int address, char sign, int count)
{
    Link.CommStatus = CommOk;
    if ((sign != '+' && sign != '-') || count < 0 || count > 0xFFFF) return 0;
    // pair_text keeps only the low byte, so count needs no mask: 550 is 0x0226 and gives "9+0226".
    const std::string body = std::string("9") + sign + cmd::pair_text(count >> 8) + cmd::pair_text(count);
    return short_reply(address, body.c_str());
}

void cjc_offset_count(float offset, char& sign, int& count)
{
    sign = offset < 0 ? '-' : '+';
    const float magnitude = offset < 0 ? -offset : offset;
    // The cast drops the fraction: -1.5 gives '-' and 165, while 0.01 gives 1.1 and so 1. The
    // range is not checked here but in set_cjc_offset.
    count = int(magnitude * 110.0f);
}

int output_trim_step(int address, const char* step) { return trim(address, -1, step); }
int output_calibrate_4ma(int address) { return output_point(address, "0", -1); }
int output_calibrate_20ma(int address) { return output_point(address, "1", -1); }
int output_store_startup(int address) { return output_point(address, "4", -1); }

// A negative channel is stopped here because trim would take it as the form without a channel and
// address the whole module.
int channel_trim_step(int address, int channel, const char* step)
{
    if (channel < 0) {
        Link.CommStatus = CommOk;
        return 0;
    }
    return trim(address, channel, step);
}
// The same guard keeps a negative channel from becoming a whole-module command in these three
// calls.
int channel_calibrate_4ma(int address, int channel) { return channel < 0 ? 0 : output_point(address, "0", channel); }
int channel_calibrate_20ma(int address, int channel) { return channel < 0 ? 0 : output_point(address, "1", channel); }
int channel_store_startup(int address, int channel) { return channel < 0 ? 0 : output_point(address, "4", channel); }
