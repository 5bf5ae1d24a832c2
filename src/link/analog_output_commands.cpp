#include "link/analog_output_commands.hpp"

#include <string_view>

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "shell/module_table.hpp"

namespace {

bool valid_channel(int channel) { return channel >= 0 && channel <= 3; }

std::string pair_text(int v) { return {hex_digit_char(v >> 4), hex_digit_char(v)}; }

// "!" and a valid address pair: the text after them is the value.
int value_reply(const char* reply, std::string& text)
{
    if (CommStatus != 0) return 0;
    if (reply[0] != '!' || !reply_address_valid(reply)) {
        note_wrong_form();
        return 0;
    }
    text = reply + 3;
    return 1;
}

int read_value(int address, std::string_view body, std::string& text)
{
    char buf[kCommandBuffer];
    if (!compose_command(buf, '$', address, body)) return 0;
    transact(buf);
    return value_reply(buf, text);
}

int write_value(int address, std::string_view body)
{
    char buf[kCommandBuffer];
    if (!compose_command(buf, '#', address, body)) return 0;
    transact(buf);
    if (buf[0] != '>') {
        note_wrong_form();
        return 0;
    }
    return CommStatus == 0 ? 1 : 0;
}

}  // namespace

int read_output_value(int address, std::string& text) { return read_value(address, "6", text); }

int read_output_readback(int address, std::string& text)
{
    TimeoutCount = 50;
    return read_value(address, "8", text);
}

int write_output(int address, const std::string& text) { return write_value(address, text); }

int read_channel_output(int address, int channel, std::string& text)
{
    if (!valid_channel(channel)) return 0;
    return read_value(address, std::string("6") + char('0' + channel), text);
}

int write_channel_output(int address, int channel, const std::string& text)
{
    if (!valid_channel(channel)) return 0;
    return write_value(address, char('0' + channel) + text);
}

int set_channel_config(int old_address, int new_address, const ModuleRecord& record, int channel)
{
    if (!valid_channel(channel)) return 0;
    const std::string body = pair_text(new_address) + pair_text(record.channel_range()[channel]) +
                             pair_text(record.baud_code) + pair_text(record.channel_config()[channel] | channel);
    char buf[kCommandBuffer];
    if (!compose_command_at(buf, '%', old_address, body)) return 0;
    transact(buf);
    if (buf[0] != '!') {
        note_wrong_form();
        return -1;
    }
    if (!reply_address_valid(buf)) {
        note_wrong_form();
        return 0;
    }
    return CommStatus == 0 ? 1 : 0;
}
