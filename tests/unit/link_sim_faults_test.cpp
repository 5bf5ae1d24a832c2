// The line and the transaction against the simulator's reply faults, through the command operations.
#include <gtest/gtest.h>

#include <functional>

#include "link/general_commands.hpp"
#include "sim_line_fixture.hpp"

namespace {

class LinkSimFaults : public simline::SimLineTest {};

// A 6832 whose replies carry a checksum one off: no command takes its reply, whatever its form.
TEST_F(LinkSimFaults, WrongReplyChecksumIsABadReplyForEveryCommand)
{
    open_network("model=6832 address=0x01 range=0x08 checksum=on value=5 fault=bad-checksum\n");
    module_record(1).checksum = 1;
    select_module_checksum(1);
    ModuleConfiguration c;
    std::string version;
    double value = 0;
    const struct Case {
        const char* what;
        std::function<int()> call;
        int result;
    } cases[] = {
        {"name", [] { return read_module_name(1); }, 0},
        {"configuration", [&] { return read_configuration(1, c); }, 0},
        {"firmware", [&] { return read_firmware_version(1, version); }, 0},
        {"data", [&] { return read_analog_input(1, 0, value); }, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.call(), k.result);
        EXPECT_EQ(Link.CommStatus, CommBadReply);
    }
    EXPECT_STREQ(module_record(1).name, "");
    EXPECT_EQ(version, "");
    EXPECT_EQ(value, 0);

    // The same module with the fault gone answers every one of them.
    module_at(1).faults.bad_checksum = false;
    EXPECT_EQ(read_module_name(1), 1);
    EXPECT_STREQ(module_record(1).name, "6832");
    EXPECT_EQ(read_analog_input(1, 0, value), 1);
    EXPECT_EQ(value, 5);
}

// A reply that comes after its time-out lands in the wait for the next command's answer, and that
// command's own reply comes right behind it. Found waiting before the third command, the rest is
// dropped: from there on every command gets its own reply, not the tail of the one before.
TEST_F(LinkSimFaults, LateReplyAnswersOneCommandAtMost)
{
    open_network("model=6832 address=0x01 range=0x08 firmware=B2.1 fault=late:30\n");
    const ScopedTimeout timeout(2);  // about 18 ms: the late reply misses it
    ModuleConfiguration c;
    std::string version;
    EXPECT_EQ(read_module_name(1), 0);
    EXPECT_EQ(Link.CommStatus, CommNoReply);
    EXPECT_EQ(read_configuration(1, c), 0);  // it got the name's reply, of the wrong length
    EXPECT_EQ(Link.CommStatus, CommBadReply);

    struct Step {
        const char* what;
        std::function<int()> call;
    };
    const Step steps[] = {
        {"firmware", [&] { return read_firmware_version(1, version); }},
        {"configuration", [&] { return read_configuration(1, c); }},
        {"name", [] { return read_module_name(1); }},
        {"firmware again", [&] { return read_firmware_version(1, version); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.call(), 1);
        EXPECT_EQ(Link.CommStatus, CommOk);
    }
    EXPECT_EQ(version, "B2.1");
    EXPECT_EQ(c.range_code, 0x08);
    EXPECT_STREQ(module_record(1).name, "6832");
    EXPECT_EQ(peer.commands.size(), 6u);  // not one command more than asked for
}

}  // namespace
