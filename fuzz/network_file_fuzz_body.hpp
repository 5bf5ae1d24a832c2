#pragma once
// One fuzz case for the simulated network file's parser: the input is the file's text. A network it
// takes writes each module back as a line that reads as the same module.
#include <cstddef>
#include <cstdint>
#include <string>

#include "network_file.hpp"

namespace networkfuzz {

inline void require(bool ok)
{
    if (!ok) __builtin_trap();
}

inline int run_one(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto net = sim::parse_network(text, why);
    require(net ? why.empty() : why.rfind("line ", 0) == 0);
    if (!net) return 0;
    for (std::size_t i = 0; i < net->size(); ++i) {
        const std::string line = sim::module_line(net->module(i));
        std::string again;
        const auto one = sim::parse_network(line, again);
        require(one && one->size() == 1 && sim::module_line(one->module(0)) == line);
    }
    return 0;
}

}  // namespace networkfuzz
