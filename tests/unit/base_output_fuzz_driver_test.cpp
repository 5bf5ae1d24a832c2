// The base-unit and analog-output fuzz case over a fixed set of random and hand-made inputs.
#include <gtest/gtest.h>

#include "../../fuzz/base_output_fuzz_body.hpp"
#include "fuzz_driver.hpp"

namespace {

TEST(BaseOutputFuzz, RandomRepliesNeverBreakTheCommandSets)
{
    fuzzdrive::run_random(basefuzz::run_one,
                          {20240602, 1500, 40, "!?>0123456789ABCDEFabcdefSC*:;+-.\r\x11\x13", 4, false});
    const std::string made[] = {
        std::string("\x00!000600\r", 10), std::string("\x00!00\r", 6),    std::string("\x00!0AS2CB\r", 10),
        std::string("\x20>7FFF\r"),       std::string("\x00>+9999\r", 8), std::string("\x00") + std::string(90, '!'),
    };
    fuzzdrive::run_made(basefuzz::run_one, made);
    fuzzdrive::tear_down();
}

// Hand-made replies, each the answer to every command of the case: what the reads made of them.
TEST(BaseOutputFuzz, HandMadeRepliesReadExactly)
{
    const auto run = [](const std::string& input) {
        basefuzz::run_one(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        return basefuzz::seen();
    };
    auto s = run(std::string("\x00!210A40\r", 9));  // a base unit's configuration
    EXPECT_EQ(s.config_ok, 1);
    EXPECT_EQ(s.address, 0x21);
    EXPECT_EQ(s.baud, 0x0A);
    EXPECT_EQ(s.format, 0x40);

    s = run(std::string("\x00!210AG0\r", 9));  // its format pair bad: refused, nothing taken
    EXPECT_EQ(s.config_ok, 0);
    EXPECT_EQ(s.baud, basefuzz::kUnread);
    EXPECT_EQ(s.format, basefuzz::kUnread);

    for (const auto& [reply, mode] : {std::pair{"!21L\r", 2}, {"!21M\r", 1}, {"!21D\r", 0}, {"!21X\r", -7}}) {
        s = run(std::string(1, '\0') + reply);  // settings byte 0: no echo, no checksum
        EXPECT_EQ(s.mode_ok, 1) << reply;
        EXPECT_EQ(s.mode, mode) << reply;  // a letter that names no mode leaves it
    }
    fuzzdrive::tear_down();
}

}  // namespace
