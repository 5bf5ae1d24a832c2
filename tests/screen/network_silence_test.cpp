// Modules that fail in the middle of the search: every repeat is bounded and reported, no fault on
// the line holds the search.
#include <gtest/gtest.h>

#include <string>

#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "network/identify.hpp"
#include "network/search.hpp"
#include "screen/network_fixture.hpp"

namespace {

using network_test::NetworkTest;

constexpr platform::Nanos kSecond = 1'000'000'000;
// Far beyond a full scan of an empty network (about 31 s): only a repeat without bound gets here.
constexpr platform::Nanos kNoHang = 200 * kSecond;

// Silent inside the probe of 00: after the state read, after the checksum change, after putting it
// back, and after the probe itself.
struct SilentCase {
    const char* line;
};

class SilentInRepeatTest : public ::testing::TestWithParam<SilentCase>, public network_test::NetworkFixture {};

TEST_P(SilentInRepeatTest, RepeatGivesUpAndReports)
{
    use_network(std::string(GetParam().line) + "\nmodel=6831 address=0x05 range=0x05\n");
    capture_reports();
    EXPECT_EQ(startup_search(), 1);
    EXPECT_EQ(listed(), (std::vector<int>{5}));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].line1, "Module does not answer");
    EXPECT_EQ(reports[0].line2, "Press any key to continue");
    EXPECT_LT(clock.now(), kNoHang);
}

INSTANTIATE_TEST_SUITE_P(Probes, SilentInRepeatTest,
                         ::testing::Values(
                             // Accepts the checksum change, then never the change back.
                             SilentCase{"model=6831 address=0x00 range=0x0E init=on fault=silent-after:2"},
                             // Takes the change back, then never answers the read that follows.
                             SilentCase{"model=6831 address=0x00 range=0x0E init=on fault=silent-after:3"},
                             // Found at 00 for address 0x12, then never answers the configuration read.
                             SilentCase{"model=6831 address=0x12 range=0x0E init=on fault=silent-after:1"},
                             // A four-channel output module found by its channel read, then silent to the channel read.
                             SilentCase{"model=6844 address=0x44 init=on fault=silent-after:3"},
                             // A base unit at 00 that accepts the checksum change and never the change back.
                             SilentCase{"model=7800 address=0x00 init=on fault=silent-after:5"}));

TEST_F(NetworkTest, EscAbandonsTheRepeatWithoutAReport)
{
    use_network(
        "model=6831 address=0x00 range=0x0E init=on fault=silent-after:2\n"
        "model=6831 address=0x05 range=0x05\n");
    capture_reports();
    keys.push_at(0, key::Esc);
    EXPECT_EQ(startup_search(), 1);
    EXPECT_EQ(listed(), (std::vector<int>{5}));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(NetworkTest, ReportIsAMessageBoxOnTheScreen)
{
    use_network("model=6831 address=0x12 range=0x0E init=on fault=silent-after:1\n");
    type("2");
    press(key::Enter);
    keys.push_at(30 * kSecond, key::Enter);  // pressed once the message box shows
    EXPECT_EQ(interactive_search(), -1);
    EXPECT_TRUE(frame_showed(22, 12, "Module does not answer"));
    EXPECT_TRUE(frame_showed(22, 14, "Press any key to continue"));
    EXPECT_EQ(keys.remaining(), 0u);
}

// However a module fails, the search ends.
struct FaultCase {
    const char* module;
    const char* fault;
};

class FaultTest : public ::testing::TestWithParam<FaultCase>, public network_test::NetworkFixture {};

TEST_P(FaultTest, SearchEnds)
{
    use_network(std::string(GetParam().module) + " fault=" + GetParam().fault + "\n" +
                "model=6832 address=0xF0 range=0x08\n");
    capture_reports();
    const int r = startup_search();
    EXPECT_EQ(r, 1);
    EXPECT_EQ(listed().back(), 0xF0);
    EXPECT_LT(clock.now(), kNoHang);
    EXPECT_EQ(module_record(0xF0).present, 1);
}

const char* const kModules[] = {
    "model=6831 address=0x05 range=0x05",
    "model=6831 address=0x00 range=0x0E init=on",
    "model=6831 address=0x12 range=0x0E checksum=on init=on",
    "model=6831 address=0x00 range=0x0E",
    "model=6834D address=0x34",
    "model=6836 address=0x36",
    "model=6890 address=0x90",
    "model=6890D address=0x00 init=on",
};
const char* const kFaults[] = {
    "no-reply",        "garble:1",
    "garble:4",        "drop:0",
    "drop:3",          "bad-checksum",
    "truncate:3",      "no-cr",
    "nul:2",           "xoff",
    "xoff-no-xon",     "echo",
    "silent-after:0",  "silent-after:1",
    "silent-after:2",  "silent-after:3",
    "silent-after:4",  "silent-after:5",
    "silent-after:6",  "silent-after:8",
    "silent-after:10", "silent-after:13",
};

std::vector<FaultCase> all_fault_cases()
{
    std::vector<FaultCase> cases;
    for (const char* m : kModules)
        for (const char* f : kFaults) cases.push_back({m, f});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(all_fault_cases()));

}  // namespace
