#include "link/transaction.hpp"

#include <cstring>

#include "link/line.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"

namespace {

constexpr int kReplyArea = 81;  // 80 characters and the terminator
// The checksum replaces the CR and adds a new one and a terminator: the CR must leave that room.
constexpr int kLastChecksumPosition = kReplyArea - 4;

int sum_of(const char* text, std::size_t n)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += std::uint8_t(text[i]);
    return int(sum & 0xFF);
}

}  // namespace

void transact(char* buffer)
{
    char reply[kReplyArea];
    std::memset(reply, 0, sizeof reply);

    if (Link.UseChecksum == 1) {
        int cr = 0;
        while (cr <= kLastChecksumPosition && buffer[cr] != '\r' && buffer[cr] != '\0') ++cr;
        if (cr > kLastChecksumPosition) {
            Link.CommStatus = CommNoReply;  // a command that long cannot be framed; nothing goes out
            return;
        }
        put_hex_pair(sum_of(buffer, std::size_t(cr)), buffer + cr);
        buffer[cr + 2] = '\r';
        buffer[cr + 3] = '\0';
    }

    if (!send_command(buffer) || !receive_line(reply)) {
        Link.CommStatus = CommNoReply;
        return;
    }

    // A reply without its right checksum is a bad one whatever its length: a length check alone
    // would take a garbled variable-length reply (a name, a version, data) with the digits attached.
    // It is handed over as it came, for the terminal to show.
    bool checksum_ok = true;
    if (Link.UseChecksum == 1) {
        const std::size_t len = std::strlen(reply);
        std::uint8_t given = 0;
        checksum_ok = len >= 2 && hex_pair_value(reply + len - 2, given) && given == sum_of(reply, len - 2);
        if (checksum_ok) reply[len - 2] = '\0';
    }

    std::memcpy(buffer, reply, std::strlen(reply) + 1);
    Link.CommStatus = checksum_ok ? CommOk : CommBadReply;
    delay_units(1);
}

int module_checksum(int address) { return wire_checksum(module_record(address)) ? 1 : 0; }

void select_module_checksum(int address) { Link.UseChecksum = module_checksum(address); }

void address_digits(int address, char* out2)
{
    const int a = wire_address(module_record(address), address & 0xFF);
    Link.CommStatus = CommOk;
    put_hex_pair(a, out2);
}

void check_reply(const char* reply, int expected_length)
{
    // Keeps CommNoReply from being turned into CommBadReply by whatever the buffer holds.
    if (Link.CommStatus != CommOk) return;
    if (int(std::strlen(reply)) != expected_length || reply[0] != '!') Link.CommStatus = CommBadReply;
}

void put_hex_pair(int v, char* out2)
{
    // hex_digit_char keeps the low four bits, so larger values need no mask here: 0x1A5 gives
    // "A5".
    out2[0] = hex_digit_char(v >> 4);
    out2[1] = hex_digit_char(v);
}

// No terminator follows the CR, so the result is not a C string.
void byte_to_hex(std::uint8_t b, char* out3)
{
    put_hex_pair(b, out3);
    out3[2] = '\r';
}

bool hex_pair_value(const char* two, std::uint8_t& out)
{
    auto upper_digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    const int hi = upper_digit(two[0]);
    if (hi < 0) return false;  // two[1] may be the terminator: never read past it
    const int lo = upper_digit(two[1]);
    if (lo < 0) return false;
    out = std::uint8_t(hi * 16 + lo);
    return true;
}

int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

char hex_digit_char(int v) { return "0123456789ABCDEF"[v & 0xF]; }

void parse_hex32(const char* eight, std::uint32_t& out)
{
    if (Link.CommStatus != CommOk) return;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint8_t pair = 0;
        if (hex_pair_value(eight + 2 * i, pair)) value = value * 256 + pair;
        else Link.CommStatus = CommBadReply;
        if (eight[2 * i] == '\0' || eight[2 * i + 1] == '\0') {
            // a short field: the rest of it is not there to read
            Link.CommStatus = CommBadReply;
            break;
        }
    }
    out = value;
}

void hex32_text(std::uint32_t v, char* out8)
{
    for (int i = 0; i < 8; ++i) out8[i] = hex_digit_char(int(v >> (28 - 4 * i)));
}

namespace {

// The longest body is 74 characters, which puts the CR at 77, the last position transact accepts.
// digits holds two characters without a terminator.
bool compose(char* buffer, char start, const char* digits, std::string_view body)
{
    // start, two digits, body and CR, with room left for a checksum and the terminator
    if (3 + body.size() + 1 > std::size_t(kLastChecksumPosition + 1)) {
        buffer[0] = '\0';
        Link.CommStatus = CommNoReply;  // it cannot be sent
        return false;
    }
    buffer[0] = start;
    buffer[1] = digits[0];
    buffer[2] = digits[1];
    std::memcpy(buffer + 3, body.data(), body.size());
    buffer[3 + body.size()] = '\r';
    buffer[4 + body.size()] = '\0';
    return true;
}

}  // namespace

bool compose_command(char* buffer, char start, int address, std::string_view body)
{
    char digits[2];
    address_digits(address, digits);
    return compose(buffer, start, digits, body);
}

bool compose_command_at(char* buffer, char start, int address, std::string_view body)
{
    // address_digits normally resets the status; this path does not call it.
    Link.CommStatus = CommOk;
    char digits[2];
    put_hex_pair(address, digits);
    return compose(buffer, start, digits, body);
}

bool reply_address_valid(const char* reply)
{
    std::uint8_t a = 0;
    // The first test keeps reply + 1 inside the string when the reply is empty. The pair is not
    // compared with the address that was sent.
    return reply[0] != '\0' && hex_pair_value(reply + 1, a);
}

bool transact_checked(char* buffer, int expected_length)
{
    transact(buffer);
    check_reply(buffer, expected_length);
    return Link.CommStatus == CommOk;
}

void note_wrong_form()
{
    if (Link.CommStatus == CommOk) Link.CommStatus = CommBadReply;
}
