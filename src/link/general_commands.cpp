/*
 * Implements the commands for configuration, name, firmware version, readings, channel masks and
 * digital outputs. Replies are held to different standards: an exact length, "!" with a valid
 * address pair, or just the first character, and the return values differ accordingly. The
 * configuration commands use the address exactly as given, while name, version and digital
 * commands go through the address rule. send_checked_command takes a finished command text and
 * adds no address.
 */
#include "link/general_commands.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "link/command_helpers.hpp"
#include "link/reading_parse.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"

namespace {

constexpr int kNameRoom = sizeof(ModuleRecord::name) - 1;

using cmd::pair_text;

}  // namespace

int read_configuration(int address, ModuleConfiguration& out)
{
    char buf[kCommandBuffer];
    cmd::run_at(address, '$', "2", buf);
    if (!cmd::checked(buf, 9)) return 0;
    // All four pairs or nothing: a reply refused at a later pair leaves no half-read configuration.
    std::uint8_t v[4] = {};
    // The address pair is the first of the four, so parsing starts at index 1: "!01080600" gives
    // address 01, range 08, baud 06 and format 00.
    for (int i = 0; i < 4; ++i)
        if (!cmd::pair_at(buf, 1 + 2 * i, v[i])) return 0;
    out.address = v[0], out.range_code = v[1], out.baud_code = v[2], out.format = v[3];
    return 1;
}

int set_configuration(int old_address, int new_address, int range_code, int baud_code, int format)
{
    char buf[kCommandBuffer];
    // The new address leads the body while the command itself goes to the old one: 2, 8, 6 and 0
    // give "02080600".
    const std::string body = pair_text(new_address) + pair_text(range_code) + pair_text(baud_code) + pair_text(format);
    if (!cmd::run_at(old_address, '%', body, buf)) return 0;
    return cmd::config_reply(buf);
}

int read_module_name(int address)
{
    char buf[kCommandBuffer];
    cmd::run(address, '$', "M", buf);
    if (!cmd::address_ack(buf)) return 0;
    const char* name = buf + 3;
    // The prefix is dropped before the length is taken, so it uses up none of the record's room:
    // "TAVO6890" is stored as "6890".
    if (std::strncmp(name, "TAVO", 4) == 0) name += 4;
    char* dst = module_record(address).name;
    const std::size_t n = std::min(std::strlen(name), std::size_t(kNameRoom));  // longer names are cut
    std::memcpy(dst, name, n);
    dst[n] = '\0';
    return 1;
}

int read_firmware_version(int address, std::string& version)
{
    char buf[kCommandBuffer];
    cmd::run(address, '$', "F", buf);
    if (!cmd::address_ack(buf)) return 0;
    version = buf + 3;
    return 1;
}

int read_analog_input(int address, int data_format, double& value)
{
    return read_reading(address, "", data_format, value);
}

int read_channel_input(int address, int data_format, double& value, int channel)
{
    if (channel < 0 || channel > 7) return 0;
    return read_reading(address, std::string(1, char('0' + channel)), data_format, value);
}

int set_channel_enable(int address, int mask)
{
    char buf[kCommandBuffer];
    // Only the low byte of mask is sent, as two digits: 3 gives "503".
    return cmd::run_checked(address, '$', "5" + pair_text(mask), buf, 3) ? 1 : 0;
}

int read_channel_enable(int address, int& mask)
{
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '$', "6", buf, 5)) return 0;
    std::uint8_t v = 0;
    if (!cmd::pair_at(buf, 3, v)) return 0;
    mask = v;
    return 1;
}

int read_digital_io(int address, std::uint8_t out[3])
{
    char buf[kCommandBuffer];
    // The same body as in read_channel_enable, but here the pairs are taken from directly behind
    // "!", without skipping an address.
    cmd::run(address, '$', "6", buf);
    if (!cmd::starts_with(buf, '!')) return -1;
    const std::size_t len = std::strlen(buf);
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = std::size_t(1 + 2 * i);
        if (at >= len) break;  // the rest of the reply is not there
        std::uint8_t v = 0;
        // A missing or invalid pair leaves its out entry unchanged and the result is still 1, so
        // the caller should preset the array.
        if (hex_pair_value(buf + at, v)) out[i] = v;
    }
    return 1;
}

int write_digital_output(int address, int bb, int dd)
{
    char buf[kCommandBuffer];
    cmd::run(address, '#', pair_text(bb) + pair_text(dd), buf);
    if (!cmd::starts_with(buf, '>')) return -1;
    return 1;
}

int set_digital_output(int address, int channel)
{
    if (channel < 0 || channel > 9) return 0;
    char buf[kCommandBuffer];
    return cmd::run_checked(address, '@', std::string("DO0") + char('0' + channel), buf, 3) ? 1 : 0;
}

int read_burnout_status(int address, bool& burnt_out)
{
    char buf[kCommandBuffer];
    cmd::run(address, '$', "B", buf);
    if (!cmd::address_ack(buf)) return 0;
    // Any other character, or a reply ending after the address, counts as not burnt out.
    burnt_out = buf[3] == '1';
    return 1;
}

int send_checked_command(const char* text)
{
    char buf[kCommandBuffer];
    Link.CommStatus = CommOk;
    // Counting ends at a CR or the terminator, so text may come with or without its CR; one is
    // appended below either way.
    std::size_t n = 0;
    while (text[n] && text[n] != '\r') ++n;
    // room for the CR, a checksum and the terminator
    if (n + 4 > 81) {
        // Reached from 78 characters on, since 77 and the 4 extra make exactly 81. Nothing is
        // sent.
        Link.CommStatus = CommNoReply;
        return 0;
    }
    std::memcpy(buf, text, n);
    buf[n] = '\r';
    buf[n + 1] = '\0';
    return transact_checked(buf, 3) ? 1 : 0;
}
