// The fuzz case run over a fixed set of random and hand-made inputs, for builds without libFuzzer.
#include <gtest/gtest.h>

#include "../../fuzz/link_fuzz_body.hpp"
#include "fuzz_driver.hpp"

namespace {

TEST(LinkFuzz, RandomRepliesNeverBreakTheLink)
{
    fuzzdrive::run_random(linkfuzz::run_one,
                          {20240601, 3000, 120, "!?>0123456789ABCDEFabcdefTAVO+-.\r\x11\x13\xAA", 4, false});
    const std::string made[] = {
        std::string("\x00!0A080600\r", 12),          std::string("\x02!0A08060034\r"), std::string("\x01\x13"),
        std::string("\x00") + std::string(200, 'F'), std::string("\x30>8000\r"),       std::string("\x20>+9999\r"),
    };
    fuzzdrive::run_made(linkfuzz::run_one, made);
    fuzzdrive::tear_down();
}

// Hand-made replies, each the answer to every command of the case: what each reader made of it.
TEST(LinkFuzz, HandMadeRepliesReadExactly)
{
    const auto run = [](const std::string& input) {
        linkfuzz::run_one(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        return linkfuzz::seen();
    };
    const int unread = linkfuzz::kUnread;

    auto s = run(std::string("\x00!0A080600\r", 12));  // a configuration: no other reader's length
    EXPECT_EQ(s.config_ok, 1);
    EXPECT_EQ(s.config.address, 0x0A);
    EXPECT_EQ(s.config.range_code, 0x08);
    EXPECT_EQ(s.config.baud_code, 0x06);
    EXPECT_EQ(s.config.format, 0x00);
    EXPECT_EQ(s.alarm_ok, 0);
    EXPECT_EQ(s.on, unread);
    EXPECT_EQ(s.count, unread);

    s = run(std::string("\x00!0A20307\r", 11));  // latching alarm, DO 03, DI 07; as a count 20307
    EXPECT_EQ(s.alarm_ok, 1);
    EXPECT_EQ(s.on, 1);
    EXPECT_EQ(s.latch, 1);
    EXPECT_EQ(s.dout, 0x03);
    EXPECT_EQ(s.di, 0x07);
    EXPECT_EQ(s.count_ok, 1);
    EXPECT_EQ(s.count, 20307);
    EXPECT_EQ(s.config_ok, 0);
    EXPECT_EQ(s.config.range_code, unread);

    s = run(std::string("\x00!0A30307\r", 11));  // no such alarm state: refused, nothing taken
    EXPECT_EQ(s.alarm_ok, 0);
    EXPECT_EQ(s.di, unread);
    EXPECT_EQ(s.count, 30307);

    s = run(std::string("\x00!0A1F\r", 7));  // a channel mask
    EXPECT_EQ(s.mask_ok, 1);
    EXPECT_EQ(s.mask, 0x1F);

    s = run(std::string("\x00!0AG80600\r", 12));  // a bad pair: refused, nothing half-read
    EXPECT_EQ(s.config_ok, 0);
    EXPECT_EQ(s.config.address, unread);
    fuzzdrive::tear_down();
}

}  // namespace
