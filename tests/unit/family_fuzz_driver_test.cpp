// The family fuzz case over a fixed set of random and hand-made replies, for builds without libFuzzer.
#include <gtest/gtest.h>

#include "../../fuzz/family_fuzz_body.hpp"
#include "fuzz_driver.hpp"

namespace {

using namespace std::string_literals;

TEST(FamilyFuzz, RandomRepliesNeverBreakTheParsers)
{
    fuzzdrive::run_random(familyfuzz::run_one, {20240602, 400, 40, "!?>0A0123456789ABCDEFGabcdef+-.HL\r\x11\x13", 6, true});
    const std::string made[] = {
        "\x00!0A1\r"s, "\x00!0A24\r"s, "\x00!0A99999\r"s,
        "\x00!0A+000.00+100.00\r"s, "\x00!0A+1e308+1e308\r"s, "\x00!0A+1e3080+1e3080\r"s, "\x00!0A1e30800\r"s,
        "\x00!0AFF9FFFFFFFFFFFFF\r"s, "\x00!0A+F9999-F9999\r"s,
        "\x00!0AFE0F12345\r"s, "\x00>FFFFFFFF\r"s, "\x00!0A\r"s,
        "\x00\r"s, "\x00"s,
    };
    fuzzdrive::run_made(familyfuzz::run_one, made);
    fuzzdrive::tear_down();
    SUCCEED();
}

}  // namespace
