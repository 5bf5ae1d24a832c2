// The family fuzz case over a fixed set of random and hand-made replies, for builds without libFuzzer.
#include <gtest/gtest.h>

#include "../../fuzz/family_fuzz_body.hpp"
#include "fuzz_driver.hpp"

namespace {

using namespace std::string_literals;

TEST(FamilyFuzz, RandomRepliesNeverBreakTheParsers)
{
    fuzzdrive::run_random(familyfuzz::run_one,
                          {20240602, 400, 40, "!?>0A0123456789ABCDEFGabcdef+-.HL\r\x11\x13", 6, true});
    const std::string made[] = {
        "\x00!0A1\r"s,
        "\x00!0A24\r"s,
        "\x00!0A99999\r"s,
        "\x00!0A+000.00+100.00\r"s,
        "\x00!0A+1e308+1e308\r"s,
        "\x00!0A+1e3080+1e3080\r"s,
        "\x00!0A1e30800\r"s,
        "\x00!0AFF9FFFFFFFFFFFFF\r"s,
        "\x00!0A+F9999-F9999\r"s,
        "\x00!0AFE0F12345\r"s,
        "\x00>FFFFFFFF\r"s,
        "\x00!0A\r"s,
        "\x00\r"s,
        "\x00"s,
    };
    fuzzdrive::run_made(familyfuzz::run_one, made);
    fuzzdrive::tear_down();
}

// Hand-made replies, each the answer to every command of the case: what the counter reads made of it.
TEST(FamilyFuzz, HandMadeRepliesReadExactly)
{
    const auto run = [](const std::string& input) {
        familyfuzz::run_one(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        return familyfuzz::seen();
    };
    auto s = run("\x00>0000FFFF\r"s);
    EXPECT_EQ(s.value_ok, 1);
    EXPECT_EQ(s.value, 65535u);
    EXPECT_EQ(s.trigger_ok, 0);
    EXPECT_EQ(s.limit, "unread");

    s = run("\x00!0A0001E240\r"s);
    EXPECT_EQ(s.limit_ok, 1);
    EXPECT_EQ(s.limit, "123456");
    EXPECT_EQ(s.value_ok, 0);
    EXPECT_EQ(s.value, familyfuzz::kUnreadCount);

    s = run("\x00!0A24\r"s);
    EXPECT_EQ(s.trigger_ok, 1);
    EXPECT_FLOAT_EQ(s.volts, 2.4f);

    s = run("\x00!0A30540\r"s);  // both counters' alarms on, DO 05, DI 40
    EXPECT_EQ(s.state_ok, 1);
    EXPECT_EQ(s.state, 3);
    EXPECT_EQ(s.dout, 0x05);
    EXPECT_EQ(s.di, 0x40);

    s = run("\x00!0A305G0\r"s);  // a bad pair: nothing taken
    EXPECT_EQ(s.state_ok, 0);
    EXPECT_EQ(s.state, -1);
    EXPECT_EQ(s.dout, -1);
    fuzzdrive::tear_down();
}

}  // namespace
