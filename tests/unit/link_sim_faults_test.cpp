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

}  // namespace
