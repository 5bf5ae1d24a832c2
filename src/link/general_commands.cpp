#include "link/general_commands.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "link/transaction.hpp"
#include "shell/module_table.hpp"

namespace {

constexpr int kNameRoom = sizeof(ModuleRecord::name) - 1;

std::string pair_text(int v)
{
    return {hex_digit_char(v >> 4), hex_digit_char(v)};
}

// A reply "!AA..." whose address pair is valid; otherwise CommStatus 3.
bool acknowledged_with_address(const char* reply)
{
    if (CommStatus != 0) return false;
    if (reply[0] != '!' || !reply_address_valid(reply)) {
        CommStatus = 3;
        return false;
    }
    return true;
}

// The data of a "#" reply, after its ">"; -2 or -3 for the range marks, else 1 with the value.
// The whole text must be the number: a reply that still carries a failed checksum is not a reading.
int parse_reading(std::string_view data, int data_format, double& value)
{
    if (data_format == 2) {
        if (data == "8000") return -2;
        if (data.size() == 4 && std::toupper((unsigned char)data[0]) == '7' &&
            std::toupper((unsigned char)data[1]) == 'F' && std::toupper((unsigned char)data[2]) == 'F' &&
            std::toupper((unsigned char)data[3]) == 'F')
            return -3;
        if (data.size() != 4) return -1;
        unsigned v = 0;
        for (char c : data) {
            const int d = hex_digit_value(c);
            if (d < 0) return -1;
            v = v * 16 + unsigned(d);
        }
        value = double(std::int16_t(std::uint16_t(v)));
        return 1;
    }
    if (data == "-0000") return -2;
    if (data == "+9999") return -3;
    const std::string text(data);
    const char* start = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    if (end == start) return -1;
    while (*end == ' ') ++end;
    if (*end != '\0') return -1;
    value = v;
    return 1;
}

int read_data(char* buffer, int data_format, double& value)
{
    transact(buffer);
    if (buffer[0] != '>') {
        note_wrong_form();
        return -1;
    }
    const int r = parse_reading(buffer + 1, data_format, value);
    if (r == -1) note_wrong_form();
    return r;
}

}  // namespace

int read_configuration(int address, ModuleConfiguration& out)
{
    char buf[kCommandBuffer];
    compose_command_at(buf, '$', address, "2");
    if (!transact_checked(buf, 9)) return 0;
    int* const fields[] = {&out.address, &out.range_code, &out.baud_code, &out.format};
    for (int i = 0; i < 4; ++i) {
        std::uint8_t v = 0;
        if (!hex_pair_value(buf + 1 + 2 * i, v)) {
            CommStatus = 3;
            return 0;
        }
        *fields[i] = v;
    }
    return 1;
}

int set_configuration(int old_address, int new_address, int range_code, int baud_code, int format)
{
    char buf[kCommandBuffer];
    const std::string body = pair_text(new_address) + pair_text(range_code) + pair_text(baud_code) + pair_text(format);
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

int read_module_name(int address)
{
    char buf[kCommandBuffer];
    compose_command(buf, '$', address, "M");
    transact(buf);
    if (!acknowledged_with_address(buf)) return 0;
    const char* name = buf + 3;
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
    compose_command(buf, '$', address, "F");
    transact(buf);
    if (!acknowledged_with_address(buf)) return 0;
    version = buf + 3;
    return 1;
}

int read_analog_input(int address, int data_format, double& value)
{
    char buf[kCommandBuffer];
    compose_command(buf, '#', address, "");
    return read_data(buf, data_format, value);
}

int read_channel_input(int address, int data_format, double& value, int channel)
{
    if (channel < 0 || channel > 7) return 0;
    char buf[kCommandBuffer];
    compose_command(buf, '#', address, std::string(1, char('0' + channel)));
    return read_data(buf, data_format, value);
}

int set_channel_enable(int address, int mask)
{
    char buf[kCommandBuffer];
    compose_command(buf, '$', address, "5" + pair_text(mask));
    return transact_checked(buf, 3) ? 1 : 0;
}

int read_channel_enable(int address, int& mask)
{
    char buf[kCommandBuffer];
    compose_command(buf, '$', address, "6");
    if (!transact_checked(buf, 5)) return 0;
    std::uint8_t v = 0;
    if (!hex_pair_value(buf + 3, v)) {
        CommStatus = 3;
        return 0;
    }
    mask = v;
    return 1;
}

int read_digital_io(int address, std::uint8_t out[3])
{
    char buf[kCommandBuffer];
    compose_command(buf, '$', address, "6");
    transact(buf);
    if (buf[0] != '!') {
        note_wrong_form();
        return -1;
    }
    const std::size_t len = std::strlen(buf);
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = std::size_t(1 + 2 * i);
        if (at >= len) break;  // the rest of the reply is not there
        std::uint8_t v = 0;
        if (hex_pair_value(buf + at, v)) out[i] = v;
    }
    return 1;
}

int write_digital_output(int address, int bb, int dd)
{
    char buf[kCommandBuffer];
    compose_command(buf, '#', address, pair_text(bb) + pair_text(dd));
    transact(buf);
    if (buf[0] != '>') {
        note_wrong_form();
        return -1;
    }
    return 1;
}

int set_digital_output(int address, int channel)
{
    if (channel < 0 || channel > 9) return 0;
    char buf[kCommandBuffer];
    compose_command(buf, '@', address, std::string("DO0") + char('0' + channel));
    return transact_checked(buf, 3) ? 1 : 0;
}

int read_burnout_status(int address, bool& burnt_out)
{
    char buf[kCommandBuffer];
    compose_command(buf, '$', address, "B");
    transact(buf);
    if (!acknowledged_with_address(buf)) return 0;
    burnt_out = buf[3] == '1';
    return 1;
}

int send_checked_command(const char* text)
{
    char buf[kCommandBuffer];
    CommStatus = 0;
    std::size_t n = 0;
    while (text[n] && text[n] != '\r') ++n;
    // room for the CR, a checksum and the terminator
    if (n + 4 > 81) {
        CommStatus = 1;
        return 0;
    }
    std::memcpy(buf, text, n);
    buf[n] = '\r';
    buf[n + 1] = '\0';
    return transact_checked(buf, 3) ? 1 : 0;
}
