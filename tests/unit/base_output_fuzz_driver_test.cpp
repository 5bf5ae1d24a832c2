// The base-unit and analog-output fuzz case over a fixed set of random and hand-made inputs.
#include <gtest/gtest.h>

#include <random>

#include "../../fuzz/base_output_fuzz_body.hpp"

namespace {

TEST(BaseOutputFuzz, RandomRepliesNeverBreakTheCommandSets)
{
    std::mt19937 rng(20240602);
    const std::string alphabet = "!?>0123456789ABCDEFabcdefSC*:;+-.\r\x11\x13";
    std::vector<std::uint8_t> input;
    for (int n = 0; n < 1500; ++n) {
        input.clear();
        input.push_back(std::uint8_t(rng()));
        const int len = int(rng() % 40);
        for (int i = 0; i < len; ++i)
            input.push_back(rng() % 4 ? std::uint8_t(alphabet[rng() % alphabet.size()]) : std::uint8_t(rng()));
        basefuzz::run_one(input.data(), input.size());
    }
    const std::string made[] = {
        std::string("\x00!000600\r", 10), std::string("\x00!00\r", 6), std::string("\x00!0AS2CB\r", 10),
        std::string("\x20>7FFF\r"), std::string("\x00>+9999\r", 8), std::string("\x00") + std::string(90, '!'),
    };
    for (const std::string& m : made) basefuzz::run_one(reinterpret_cast<const std::uint8_t*>(m.data()), m.size());
    platform::set_port_opener({});
    platform::set_clock(nullptr);
    SUCCEED();
}

}  // namespace
