/*
 * Builds the damaged text of a single reply, or the merged bytes of two replies that overlap.
 */
#include "reply_faults.hpp"

namespace sim {

namespace {
// False for a negative or too large index, which turns that fault off.
bool inside(int i, const std::string& s) { return i >= 0 && static_cast<std::size_t>(i) < s.size(); }
}  // namespace

std::string apply_reply_faults(const Faults& f, std::string s)
{
    // Flips the lowest bit: '0' (0x30) becomes '1' (0x31).
    if (inside(f.garble_byte, s)) s[f.garble_byte] = static_cast<char>(s[f.garble_byte] ^ 0x01);
    // An index equal to the size is accepted here and appends the NUL.
    if (f.nul_at >= 0 && static_cast<std::size_t>(f.nul_at) <= s.size()) s.insert(s.begin() + f.nul_at, '\0');
    if (inside(f.drop_byte, s)) s.erase(s.begin() + f.drop_byte);
    if (inside(f.truncate_after, s)) s.resize(f.truncate_after);
    return s;
}

std::string collide(const std::string& a, const std::string& b)
{
    const std::string& longer = a.size() >= b.size() ? a : b;
    const std::string& shorter = a.size() >= b.size() ? b : a;
    std::string r = longer;
    for (std::size_t i = 0; i < shorter.size(); ++i) r[i] = static_cast<char>(a[i] & b[i]);
    return r;
}

}  // namespace sim
