// The fuzz case run over a fixed set of random and hand-made inputs, for builds without libFuzzer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../../fuzz/link_fuzz_body.hpp"
#include "fuzz_driver.hpp"

namespace {

// What the random and hand-made cases left behind them.
struct AfterGarbage {
    int cases = 0;
    int bad_status = 0;  // a transaction that left a CommStatus outside 0, 1 and 3
    int not_clean = 0;   // a clean reply afterwards not read exactly
    std::string first_fault;
};
AfterGarbage& after()
{
    static AfterGarbage a;
    return a;
}

void fault(int AfterGarbage::*count, const std::uint8_t* data, std::size_t size, const char* what)
{
    if (after().*count == 0 && after().first_fault.empty()) {
        after().first_fault = what;
        after().first_fault += ", input";
        char hex[4];
        for (std::size_t i = 0; i < size; ++i) {
            std::snprintf(hex, sizeof hex, " %02X", data[i]);
            after().first_fault += hex;
        }
    }
    ++(after().*count);
}

// The reply of a module at 0A on range 08, 9600 baud, with its checksum when the case uses one.
std::string clean_configuration_reply()
{
    std::string r = "!0A080600";
    if (Link.UseChecksum) {
        unsigned sum = 0;
        for (char c : r) sum += std::uint8_t(c);
        char cs[3];
        std::snprintf(cs, sizeof cs, "%02X", sum & 0xFFu);
        r += cs;
    }
    return r + "\r";
}

// One case of the fuzz body, then the same garbage again on a line of its own, which must answer each
// command with a CommStatus of its set; then, the line quiet for a second and the far end answering
// as a module should, the next configuration read is exact. Only an XOFF among the garbage may hold
// that first clean command (no XON follows it); the one after it must then be exact.
int garbage_then_clean(const std::uint8_t* data, std::size_t size)
{
    linkfuzz::run_one(data, size);
    ++after().cases;
    const std::uint8_t flags = linkfuzz::begin_case(data, size);
    const ScopedChecksum checksum(linkfuzz::checksum_of_case(flags));
    if (!open_line_8n1(0, 9600)) {
        fault(&AfterGarbage::not_clean, data, size, "the line did not open");
        return 0;
    }
    const auto status_in_set = [&] {
        if (Link.CommStatus != CommOk && Link.CommStatus != CommNoReply && Link.CommStatus != CommBadReply)
            fault(&AfterGarbage::bad_status, data, size, "a CommStatus outside its set");
    };
    ModuleConfiguration cfg;
    std::string text;
    double value = 0;
    int mask = 0;
    read_configuration(0x0A, cfg);
    status_in_set();
    read_firmware_version(0x0A, text);
    status_in_set();
    read_analog_input(0x0A, flags >> 4 & 3, value);
    status_in_set();
    read_channel_enable(0x0A, mask);
    status_in_set();
    send_checked_command("$0A1");
    status_in_set();

    platform::clock().sleep_until(platform::clock().now() + 1'000'000'000);
    linkfuzz::replay_peer().bytes = clean_configuration_reply();
    const bool xoff = size > 1 && std::memchr(data + 1, 0x13, size - 1) != nullptr;
    for (int attempt = 0; attempt < (xoff ? 2 : 1); ++attempt) {
        ModuleConfiguration clean{-7, -7, -7, -7};
        const int r = read_configuration(0x0A, clean);
        if (r == 1 && Link.CommStatus == CommOk && clean.address == 0x0A && clean.range_code == 0x08 &&
            clean.baud_code == 0x06 && clean.format == 0x00) {
            reset_link_state();
            return 0;
        }
        if (attempt == 0 && xoff && !(r == 0 && Link.CommStatus == CommNoReply)) break;
    }
    fault(&AfterGarbage::not_clean, data, size, "no clean transaction after the garbage");
    reset_link_state();
    return 0;
}

TEST(LinkFuzz, RandomRepliesNeverBreakTheLink)
{
    after() = AfterGarbage{};
    fuzzdrive::run_random(garbage_then_clean,
                          {20240601, 3000, 120, "!?>0123456789ABCDEFabcdefTAVO+-.\r\x11\x13\xAA", 4, false});
    const std::string made[] = {
        std::string("\x00!0A080600\r", 12),          std::string("\x02!0A08060034\r"), std::string("\x01\x13"),
        std::string("\x00") + std::string(200, 'F'), std::string("\x30>8000\r"),       std::string("\x20>+9999\r"),
    };
    fuzzdrive::run_made(garbage_then_clean, made);
    fuzzdrive::tear_down();
    EXPECT_EQ(after().cases, 3006);
    EXPECT_EQ(after().bad_status, 0) << after().first_fault;
    EXPECT_EQ(after().not_clean, 0) << after().first_fault;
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
