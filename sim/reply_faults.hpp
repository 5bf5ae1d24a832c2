#pragma once
// The reply faults of a module, applied to its framed reply (text, checksum digits, CR).
#include <string>

#include "module.hpp"

namespace sim {

// In this order: garbled byte, NUL inserted, byte dropped, cut after N bytes. Each index counts the
// reply as the earlier faults left it.
std::string apply_reply_faults(const Faults& faults, std::string framed);

// Bytes of two replies that left at once: ANDed where they overlap, the rest of the longer after.
std::string collide(const std::string& a, const std::string& b);

}  // namespace sim
