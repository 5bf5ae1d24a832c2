#pragma once
// The steps every command set repeats: compose under the address rule, run, test the reply.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "link/transaction.hpp"

namespace cmd {

// The hex pair of the low byte as text, as command bodies carry it.
inline std::string pair_text(int v)
{
    char two[2];
    put_hex_pair(v, two);
    return {two[0], two[1]};
}

// compose_command (address rule, CommStatus = 0) and transact; buf holds kCommandBuffer bytes and
// ends up with the reply, or still the command when none came. False, with nothing sent and
// CommStatus 1, when the body is too long to frame.
inline bool run(int address, char start, std::string_view body, char* buf)
{
    buf[0] = '\0';
    if (!compose_command(buf, start, address, body)) return false;
    transact(buf);
    return true;
}

// The same with the address exactly as given (compose_command_at).
inline bool run_at(int address, char start, std::string_view body, char* buf)
{
    buf[0] = '\0';
    if (!compose_command_at(buf, start, address, body)) return false;
    transact(buf);
    return true;
}

// check_reply (exactly `length` characters, "!" first); true when CommStatus stays 0.
inline bool checked(const char* reply, int length)
{
    check_reply(reply, length);
    return Link.CommStatus == CommOk;
}

// run, then checked.
inline bool run_checked(int address, char start, std::string_view body, char* buf, int length)
{
    run(address, start, body, buf);
    return checked(buf, length);
}

// "!" and a valid address pair, and exactly `length` characters (length < 0: at least -length).
inline void check_ack(const char* reply, int length)
{
    if (Link.CommStatus != CommOk) return;
    const int n = int(std::strlen(reply));
    const bool size_ok = length >= 0 ? n == length : n >= -length;
    if (!size_ok || reply[0] != '!' || !reply_address_valid(reply)) Link.CommStatus = CommBadReply;
}

// The reply begins with `first` ("!" or ">") and the exchange held (a reply with a wrong checksum
// begins as a good one does); otherwise a wrong form (CommStatus 3 unless already failed).
inline bool starts_with(const char* reply, char first)
{
    if (reply[0] == first && Link.CommStatus == CommOk) return true;
    note_wrong_form();
    return false;
}

// CommStatus 0, "!" and a valid address pair; otherwise false and CommStatus 3 unless already failed.
inline bool address_ack(const char* reply)
{
    if (Link.CommStatus != CommOk) return false;
    if (reply[0] != '!' || !reply_address_valid(reply)) {
        note_wrong_form();
        return false;
    }
    return true;
}

// address_ack, and the text after "!AA" into text.
inline int text_after_address(const char* reply, std::string& text)
{
    if (!address_ack(reply)) return 0;
    text = reply + 3;
    return 1;
}

// The reply of a "%" configuration change: -1 when it does not begin with "!", 0 for a bad address
// pair or a failed exchange, 1 when it took.
inline int config_reply(const char* reply)
{
    if (!starts_with(reply, '!')) return -1;
    if (!reply_address_valid(reply)) {
        note_wrong_form();
        return 0;
    }
    return Link.CommStatus == CommOk ? 1 : 0;
}

// A hex pair at pos; a bad pair sets CommStatus 3. Nothing is parsed once CommStatus is not 0.
inline bool pair_at(const char* reply, int pos, std::uint8_t& out)
{
    if (Link.CommStatus != CommOk) return false;
    if (!hex_pair_value(reply + pos, out)) {
        note_wrong_form();
        return false;
    }
    return true;
}

// A decimal digit at pos; anything else sets CommStatus 3.
inline bool digit_at(const char* reply, int pos, int& out)
{
    if (Link.CommStatus != CommOk) return false;
    const char c = reply[pos];
    if (c < '0' || c > '9') {
        note_wrong_form();
        return false;
    }
    out = c - '0';
    return true;
}

inline int result() { return Link.CommStatus == CommOk ? 1 : 0; }

// A command whose only answer is the three characters "!AA".
inline int acknowledged(int address, char start, std::string_view body)
{
    char buf[kCommandBuffer];
    run(address, start, body, buf);
    check_ack(buf, 3);
    return result();
}

// A "#" output command whose only answer is ">": 1 when it came and the exchange held.
inline int output_written(int address, std::string_view body)
{
    char buf[kCommandBuffer];
    if (!run(address, '#', body, buf) || !starts_with(buf, '>')) return 0;
    return result();
}

}  // namespace cmd
