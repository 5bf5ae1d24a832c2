#include "module.hpp"

#include <cstdio>
#include <stdexcept>

namespace sim {

std::string Module::addr_hex() const {
    char b[3];
    std::snprintf(b, sizeof b, "%02X", address);
    return b;
}

std::optional<std::string> Module::handle(char start, const std::string& body, Nanos now) {
    return handle_general(start, body, now);
}

std::optional<std::string> Module::handle_general(char, const std::string&, Nanos) { return refusal(); }

void Module::configure(const Params& params) {
    if (!params.empty()) throw std::runtime_error("unknown setting '" + params.begin()->first + "'");
}

}  // namespace sim
