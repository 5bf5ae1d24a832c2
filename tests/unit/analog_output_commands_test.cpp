// The analog output commands: their bytes on the wire and what each kind of reply makes of them.
#include "link_fixture.hpp"

#include <functional>
#include <optional>

#include "link/analog_output_commands.hpp"
#include "link/output_values.hpp"

using namespace linktest;

namespace {

struct Row {
    const char* what;
    std::function<int(int address, std::string& text)> op;
    const char* wire;                  // "AA" stands for the address digits; nullptr: nothing is sent
    std::optional<std::string> reply;  // nullopt: no module answers
    int result;
    int status;
    const char* text = "unset";        // the text output afterwards
};

const std::optional<std::string> kSilent;

std::string with_address(std::string s, const char* digits)
{
    const auto at = s.find("AA");
    if (at != std::string::npos) s.replace(at, 2, digits);
    return s;
}

ModuleRecord channel_record()
{
    ModuleRecord r;
    r.baud_code = 0x06;
    r.channel_range()[3] = 0x31;
    r.channel_config()[3] = 0x10;
    r.channel_range()[2] = 0x32;
    r.channel_config()[2] = 0x14;
    return r;
}

int op_value(int a, std::string& t) { return read_output_value(a, t); }
int op_readback(int a, std::string& t) { return read_output_readback(a, t); }
int op_write(int a, std::string&) { return write_output(a, "04.000"); }
int op_channel(int a, std::string& t) { return read_channel_output(a, 2, t); }
int op_channel4(int a, std::string& t) { return read_channel_output(a, 4, t); }
int op_write_channel(int a, std::string&) { return write_channel_output(a, 2, "12.000"); }
int op_config3(int a, std::string&) { return set_channel_config(a, a, channel_record(), 3); }
int op_config2_moved(int a, std::string&) { return set_channel_config(a, 0x06, channel_record(), 2); }

const std::vector<Row>& rows()
{
    static const std::vector<Row> r = {
        {"read_output_value", op_value, "$AA6\r", "!0A04.000", 1, 0, "04.000"},
        {"read_output_value percent", op_value, "$AA6\r", "!0A+050.00", 1, 0, "+050.00"},
        {"read_output_value bad address", op_value, "$AA6\r", "!0X04.000", 0, 3},
        {"read_output_value refused", op_value, "$AA6\r", "?0A", 0, 3},
        {"read_output_value silent", op_value, "$AA6\r", kSilent, 0, 1},
        {"read_output_readback", op_readback, "$AA8\r", "!0A04.012", 1, 0, "04.012"},
        {"read_output_readback refused", op_readback, "$AA8\r", "?0A", 0, 3},
        {"write_output", op_write, "#AA04.000\r", ">", 1, 0},
        {"write_output refused", op_write, "#AA04.000\r", "?0A", 0, 3},
        {"write_output silent", op_write, "#AA04.000\r", kSilent, 0, 1},
        {"read_channel_output", op_channel, "$AA62\r", "!0A02.500", 1, 0, "02.500"},
        {"read_channel_output refused", op_channel, "$AA62\r", "?0A", 0, 3},
        {"read_channel_output channel 4", op_channel4, nullptr, kSilent, 0, -1},
        {"write_channel_output", op_write_channel, "#AA212.000\r", ">", 1, 0},
        {"write_channel_output refused", op_write_channel, "#AA212.000\r", "?0A", 0, 3},
        {"set_channel_config", op_config3, "%AA0A310613\r", "!0A", 1, 0},
        {"set_channel_config to a new address", op_config2_moved, "%AA06320616\r", "!06", 1, 0},
        {"set_channel_config bad address pair", op_config3, "%AA0A310613\r", "!ZZ", 0, 3},
        {"set_channel_config refused", op_config3, "%AA0A310613\r", "?0A", -1, 3},
        {"set_channel_config silent", op_config3, "%AA0A310613\r", kSilent, -1, 1},
    };
    return r;
}

class AnalogOutputCommandsTest : public LinkTest {};

TEST_F(AnalogOutputCommandsTest, EveryCommandItsBytesAndItsReplies)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        SetUp();
        open();
        CommStatus = 7;
        if (row.reply) peer.answers.push_back(reply(*row.reply));
        std::string text = "unset";
        EXPECT_EQ(row.op(0x0A, text), row.result);
        EXPECT_EQ(text, row.text);
        if (row.wire) {
            ASSERT_EQ(peer.commands.size(), 1u);
            EXPECT_EQ(peer.commands[0], with_address(row.wire, "0A"));
            EXPECT_EQ(CommStatus, row.status);
        } else {
            EXPECT_TRUE(peer.received.empty());
        }
    }
}

TEST_F(AnalogOutputCommandsTest, AddressRule)
{
    // every command but the channel configuration goes to 00 for a module in its INIT* state; the
    // configuration takes the address its caller gives
    module_record(0x05).answers_at_00 = 1;
    open();
    std::string text;
    read_output_value(0x05, text);
    write_channel_output(0x05, 1, "04.000");
    set_channel_config(0x05, 0x05, channel_record(), 3);
    set_channel_config(0x00, 0x05, channel_record(), 3);
    const std::vector<std::string> sent = {"$006\r", "#00104.000\r", "%0505310613\r", "%0005310613\r"};
    EXPECT_EQ(peer.commands, sent);
}

TEST_F(AnalogOutputCommandsTest, ReadbackWaitsWithTimeoutCount50)
{
    open();
    TimeoutCount = 10;
    std::string text;
    EXPECT_EQ(read_output_readback(0x0A, text), 0);
    EXPECT_EQ(TimeoutCount, 50);
    EXPECT_EQ(clock.now() - peer.command_end.at(0), wait_length());
}

TEST_F(AnalogOutputCommandsTest, OutputCommandsForTheExamples)
{
    open();
    peer.answers.push_back(reply(">"));
    peer.answers.push_back(reply(">"));
    EXPECT_EQ(write_output(0x0A, format_fixed_value(4.0f, 2, 3)), 1);
    EXPECT_EQ(write_channel_output(0x0A, 2, format_fixed_value(12.0f, 2, 3)), 1);
    const std::vector<std::string> sent = {"#0A04.000\r", "#0A212.000\r"};
    EXPECT_EQ(peer.commands, sent);
}

}  // namespace
