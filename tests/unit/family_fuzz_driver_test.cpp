// The family fuzz case over a fixed set of random and hand-made replies, for builds without libFuzzer.
#include <gtest/gtest.h>

#include <random>

#include "../../fuzz/family_fuzz_body.hpp"

namespace {

using namespace std::string_literals;

TEST(FamilyFuzz, RandomRepliesNeverBreakTheParsers)
{
    std::mt19937 rng(20240602);
    const std::string alphabet = "!?>0A0123456789ABCDEFGabcdef+-.HL\r\x11\x13";
    std::vector<std::uint8_t> input;
    for (int n = 0; n < 400; ++n) {
        input.clear();
        input.push_back(std::uint8_t(rng()));
        const int len = int(rng() % 40);
        for (int i = 0; i < len; ++i)
            input.push_back(rng() % 6 ? std::uint8_t(alphabet[rng() % alphabet.size()]) : std::uint8_t(rng()));
        input.push_back('\r');
        familyfuzz::run_one(input.data(), input.size());
    }
    const std::string made[] = {
        "\x00!0A1\r"s, "\x00!0A24\r"s, "\x00!0A99999\r"s,
        "\x00!0A+000.00+100.00\r"s, "\x00!0A+1e308+1e308\r"s, "\x00!0A+1e3080+1e3080\r"s, "\x00!0A1e30800\r"s,
        "\x00!0AFF9FFFFFFFFFFFFF\r"s, "\x00!0A+F9999-F9999\r"s,
        "\x00!0AFE0F12345\r"s, "\x00>FFFFFFFF\r"s, "\x00!0A\r"s,
        "\x00\r"s, "\x00"s,
    };
    for (const std::string& m : made) familyfuzz::run_one(reinterpret_cast<const std::uint8_t*>(m.data()), m.size());
    platform::set_port_opener({});
    platform::set_clock(nullptr);
    SUCCEED();
}

}  // namespace
