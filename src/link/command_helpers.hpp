#pragma once
// The steps every family command repeats: build start + address + body + CR, run it, test the reply.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "link/transaction.hpp"

namespace cmd {

// Builds the command under the address rule (CommStatus = 0) and runs the transaction; buf holds
// kCommandBuffer bytes and ends up with the reply (or still the command when none came).
inline void run(int address, char start, const char* body, char* buf) {
    char aa[3] = {};
    address_digits(address, aa);
    std::snprintf(buf, kCommandBuffer, "%c%c%c%s\r", start, aa[0], aa[1], body);
    transact(buf);
}

inline void fail() {
    if (CommStatus == 0) CommStatus = 3;
}

// A hex pair at pos; a bad pair sets CommStatus 3. Nothing is parsed once CommStatus is not 0.
inline bool pair_at(const char* reply, int pos, std::uint8_t& out) {
    if (CommStatus != 0) return false;
    if (!hex_pair_value(reply + pos, out)) {
        fail();
        return false;
    }
    return true;
}

inline bool address_pair_ok(const char* reply) {
    std::uint8_t a;
    return std::strlen(reply) >= 3 && hex_pair_value(reply + 1, a);
}

// "!" and a valid address pair, and exactly `length` characters (length < 0: at least -length).
inline void check_ack(const char* reply, int length) {
    if (CommStatus != 0) return;
    const int n = int(std::strlen(reply));
    const bool size_ok = length >= 0 ? n == length : n >= -length;
    if (!size_ok || reply[0] != '!' || !address_pair_ok(reply)) CommStatus = 3;
}

// A decimal digit at pos; anything else sets CommStatus 3.
inline bool digit_at(const char* reply, int pos, int& out) {
    if (CommStatus != 0) return false;
    const char c = reply[pos];
    if (c < '0' || c > '9') {
        fail();
        return false;
    }
    out = c - '0';
    return true;
}

inline int result() { return CommStatus == 0 ? 1 : 0; }

// Runs a command whose only answer is the three characters "!AA".
inline int acknowledged(int address, char start, const char* body) {
    char buf[kCommandBuffer];
    run(address, start, body, buf);
    check_ack(buf, 3);
    return result();
}

}  // namespace cmd
