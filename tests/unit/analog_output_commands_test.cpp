// The analog output commands: their bytes on the wire and what each kind of reply makes of them.
#include "command_table.hpp"

#include "link/analog_output_commands.hpp"
#include "link/output_values.hpp"

using namespace linktest;
using namespace cmdtest;

namespace {

// The starting text tells an operation that left its output alone from one that set it, even to an
// empty string.
struct Out {
    std::string text = "unset";
};

using Row = cmdtest::Row<Out>;

// A row whose text output must read `text` afterwards ("unset" where the operation leaves it).
Row row(const char* what, int (*op)(int, Out&), const char* wire, std::optional<std::string> reply, int result,
        int status, std::string text = "unset")
{
    // The lambda keeps its own copy of the text, since the row lives on in a static table after
    // this call has returned.
    return {what, op, wire, std::move(reply), result, status, [text](const Out& o) { EXPECT_EQ(o.text, text); }};
}

// The last byte of the configuration command is the channel's config byte with the channel number
// in its low bits: 0x10 for channel 3 goes out as 13, and 0x14 for channel 2 as 16. The range and
// the rate go before it, as in 310613.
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

// The operations share one signature so that the table can hold them as plain function pointers;
// those without a text output ignore the second argument.
int op_value(int a, Out& o) { return read_output_value(a, o.text); }
int op_readback(int a, Out& o) { return read_output_readback(a, o.text); }
int op_write(int a, Out&) { return write_output(a, "04.000"); }
int op_channel(int a, Out& o) { return read_channel_output(a, 2, o.text); }
// Channels run from 0 to 3. The row for this one has no bytes to expect, as the call fails before
// anything is sent.
int op_channel4(int a, Out& o) { return read_channel_output(a, 4, o.text); }
int op_write_channel(int a, Out&) { return write_channel_output(a, 2, "12.000"); }
int op_config3(int a, Out&) { return set_channel_config(a, a, channel_record(), 3); }
// The command goes to the old address, while the acknowledgement must carry the new one, hence !06
// in its row.
int op_config2_moved(int a, Out&) { return set_channel_config(a, 0x06, channel_record(), 2); }

const std::vector<Row>& rows()
{
    // AA in the wire texts marks the address the command is sent to. The two numbers after the
    // reply are the result and the link status: 1 for silence, 3 for a refusal or a malformed
    // reply. The configuration write alone tells those two apart by its result, -1 for refused or
    // silent and 0 for a bad acknowledgement.
    static const std::vector<Row> r = {
        row("read_output_value", op_value, "$AA6\r", "!0A04.000", 1, 0, "04.000"),
        row("read_output_value percent", op_value, "$AA6\r", "!0A+050.00", 1, 0, "+050.00"),
        row("read_output_value bad address", op_value, "$AA6\r", "!0X04.000", 0, 3),
        row("read_output_value refused", op_value, "$AA6\r", "?0A", 0, 3),
        row("read_output_value silent", op_value, "$AA6\r", kSilent, 0, 1),
        row("read_output_readback", op_readback, "$AA8\r", "!0A04.012", 1, 0, "04.012"),
        row("read_output_readback refused", op_readback, "$AA8\r", "?0A", 0, 3),
        row("write_output", op_write, "#AA04.000\r", ">", 1, 0),
        row("write_output refused", op_write, "#AA04.000\r", "?0A", 0, 3),
        row("write_output silent", op_write, "#AA04.000\r", kSilent, 0, 1),
        row("read_channel_output", op_channel, "$AA62\r", "!0A02.500", 1, 0, "02.500"),
        row("read_channel_output refused", op_channel, "$AA62\r", "?0A", 0, 3),
        row("read_channel_output channel 4", op_channel4, nullptr, kSilent, 0, -1),
        row("write_channel_output", op_write_channel, "#AA212.000\r", ">", 1, 0),
        row("write_channel_output refused", op_write_channel, "#AA212.000\r", "?0A", 0, 3),
        row("set_channel_config", op_config3, "%AA0A310613\r", "!0A", 1, 0),
        row("set_channel_config to a new address", op_config2_moved, "%AA06320616\r", "!06", 1, 0),
        row("set_channel_config bad address pair", op_config3, "%AA0A310613\r", "!ZZ", 0, 3),
        row("set_channel_config refused", op_config3, "%AA0A310613\r", "?0A", -1, 3),
        row("set_channel_config silent", op_config3, "%AA0A310613\r", kSilent, -1, 1),
    };
    return r;
}

class AnalogOutputCommandsTest : public CommandTest {};

TEST_F(AnalogOutputCommandsTest, EveryCommandItsBytesAndItsReplies) { run_rows(rows()); }

TEST_F(AnalogOutputCommandsTest, AddressRule)
{
    // every command but the channel configuration goes to 00 for a module in its INIT* state; the
    // configuration takes the address its caller gives
    module_record(0x05).answers_at_00 = 1;
    // No answers are queued and the results are not looked at; the test is about the bytes sent.
    open();
    std::string text;
    read_output_value(0x05, text);
    write_channel_output(0x05, 1, "04.000");
    set_channel_config(0x05, 0x05, channel_record(), 3);
    set_channel_config(0x00, 0x05, channel_record(), 3);
    // The read and the channel write name 05 but go to 00. The configuration goes to 05 in spite
    // of the flag, and to 00 only when its caller says so.
    const std::vector<std::string> sent = {"$006\r", "#00104.000\r", "%0505310613\r", "%0005310613\r"};
    EXPECT_EQ(peer.commands, sent);
}

TEST_F(AnalogOutputCommandsTest, ReadbackWaitsWithTimeoutCount50)
{
    open();
    const ScopedTimeout callers(10);
    std::string text;
    EXPECT_EQ(read_output_readback(0x0A, text), 0);
    // Measured from the end of the command, so the time to send it does not count. With the
    // caller's count of 10 the wait would be shorter.
    EXPECT_EQ(clock.now() - peer.command_end.at(0), wait_length(50));
    EXPECT_EQ(Link.TimeoutCount, 10);  // its own count for its transaction only
}

TEST_F(AnalogOutputCommandsTest, OutputCommandsForTheExamples)
{
    open();
    // One answer for each of the two writes, used up in order.
    peer.answers.push_back(reply(">"));
    peer.answers.push_back(reply(">"));
    // Two digits before the point and three after it: 4 becomes 04.000. In the channel write the 2
    // in front of 12.000 is the channel digit.
    EXPECT_EQ(write_output(0x0A, format_fixed_value(4.0f, 2, 3)), 1);
    EXPECT_EQ(write_channel_output(0x0A, 2, format_fixed_value(12.0f, 2, 3)), 1);
    const std::vector<std::string> sent = {"#0A04.000\r", "#0A212.000\r"};
    EXPECT_EQ(peer.commands, sent);
}

}  // namespace
