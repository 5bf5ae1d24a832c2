#include "platform/printable.hpp"

#include <cstdint>
#include <cstdio>

namespace platform {

std::string printable(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = std::uint8_t(ch);
        if (b >= 0x20 && b < 0x7F && b != '<') {
            out.push_back(ch);
        } else {
            // '<' is escaped too, so that a byte written <0D> can never be mistaken for a real one.
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", b);
            out += buf;
        }
    }
    return out;
}

}  // namespace platform
