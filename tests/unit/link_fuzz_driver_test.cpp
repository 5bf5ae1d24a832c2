// The fuzz case run over a fixed set of random and hand-made inputs, for builds without libFuzzer.
#include <gtest/gtest.h>

#include <random>

#include "../../fuzz/link_fuzz_body.hpp"

namespace {

TEST(LinkFuzz, RandomRepliesNeverBreakTheLink)
{
    std::mt19937 rng(20240601);
    const std::string alphabet = "!?>0123456789ABCDEFabcdefTAVO+-.\r\x11\x13\xAA";
    std::vector<std::uint8_t> input;
    for (int n = 0; n < 3000; ++n) {
        input.clear();
        input.push_back(std::uint8_t(rng()));
        const int len = int(rng() % 120);
        for (int i = 0; i < len; ++i)
            input.push_back(rng() % 4 ? std::uint8_t(alphabet[rng() % alphabet.size()]) : std::uint8_t(rng()));
        linkfuzz::run_one(input.data(), input.size());
    }
    const std::string made[] = {
        std::string("\x00!0A080600\r", 12), std::string("\x02!0A08060034\r"), std::string("\x01\x13"),
        std::string("\x00") + std::string(200, 'F'), std::string("\x30>8000\r"), std::string("\x20>+9999\r"),
    };
    for (const std::string& m : made) linkfuzz::run_one(reinterpret_cast<const std::uint8_t*>(m.data()), m.size());
    platform::set_port_opener({});
    platform::set_clock(nullptr);
    SUCCEED();
}

}  // namespace
