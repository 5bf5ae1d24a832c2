#pragma once
// The steps every family command repeats: compose under the address rule, run, test the reply.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "link/transaction.hpp"

namespace cmd {

// compose_command (address rule, CommStatus = 0) and transact; buf holds kCommandBuffer bytes and
// ends up with the reply, or still the command when none came.
inline void run(int address, char start, std::string_view body, char* buf) {
    buf[0] = '\0';
    if (compose_command(buf, start, address, body)) transact(buf);
}

// "!" and a valid address pair, and exactly `length` characters (length < 0: at least -length).
inline void check_ack(const char* reply, int length) {
    if (CommStatus != 0) return;
    const int n = int(std::strlen(reply));
    const bool size_ok = length >= 0 ? n == length : n >= -length;
    if (!size_ok || reply[0] != '!' || !reply_address_valid(reply)) CommStatus = 3;
}

// A hex pair at pos; a bad pair sets CommStatus 3. Nothing is parsed once CommStatus is not 0.
inline bool pair_at(const char* reply, int pos, std::uint8_t& out) {
    if (CommStatus != 0) return false;
    if (!hex_pair_value(reply + pos, out)) {
        note_wrong_form();
        return false;
    }
    return true;
}

// A decimal digit at pos; anything else sets CommStatus 3.
inline bool digit_at(const char* reply, int pos, int& out) {
    if (CommStatus != 0) return false;
    const char c = reply[pos];
    if (c < '0' || c > '9') {
        note_wrong_form();
        return false;
    }
    out = c - '0';
    return true;
}

inline int result() { return CommStatus == 0 ? 1 : 0; }

// A command whose only answer is the three characters "!AA".
inline int acknowledged(int address, char start, std::string_view body) {
    char buf[kCommandBuffer];
    run(address, start, body, buf);
    check_ack(buf, 3);
    return result();
}

}  // namespace cmd
