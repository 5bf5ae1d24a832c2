// The simulated network's framing, rates, INIT* state and configuration changes, byte for byte.
#include <gtest/gtest.h>

#include "unit/sim_wire.hpp"

using simtest::network;
using simtest::Wire;
using simtest::with_sum;

TEST(SimNetwork, FramingAndChecksumBothWays)
{
    auto net = network(
        "model=6832 address=0x0A range=0x08\n"
        "model=6832 address=0x0B range=0x09 checksum=on\n"
        "model=6831 address=0x0C name=TAVO6831\n"
        "model=6831 address=0x0D name=\n");
    Wire w{*net};
    struct Case {
        std::string sent, reply;
    };
    const Case cases[] = {
        {"$0A2\r", "!0A080600\r"},
        {"$0AM\r", "!0A6832\r"},
        {"$0AF\r", "!0AA1.0\r"},
        {"$0AZ\r", "?0A\r"},                 // not understood
        {with_sum("$0A2") + "\r", "?0A\r"},  // checksum off: the digits are part of the body
        {"$0a2\r", "!0A080600\r"},           // address digits read in either case
        {"$0E2\r", ""},                      // nobody there
        {"xx$0A2\r", "!0A080600\r"},         // noise before the start character
        {"$0A$0A2\r", "!0A080600\r"},        // a start character begins a new command
        {with_sum("$0B2") + "\r", with_sum("!0B090640") + "\r"},
        {"$0B2\r", ""},    // checksum on: a command without one is ignored
        {"$0B2C9\r", ""},  // ... and one with a wrong one
        {"$0B2" + with_sum("$0B2").substr(4) + "\r", with_sum("!0B090640") + "\r"},
        {"$0CM\r", "!0CTAVO6831\r"},
        {"$0DM\r", "?0D\r"},  // a module that does not know its name
    };
    for (const auto& c : cases) EXPECT_EQ(w.send(c.sent), c.reply) << c.sent;
}

TEST(SimNetwork, WorkedChecksumExample)
{
    // $0A2 with its checksum goes out as $0A2C7; the module's reply carries its own.
    auto net = network("model=6832 address=0x0A range=0x08 checksum=on\n");
    Wire w{*net};
    EXPECT_EQ(w.send("$0A2C7\r"), "!0A080640C4\r");
    EXPECT_EQ(w.send("$0A2c7\r"), "!0A080640C4\r");  // lower-case digits are the same number
}

TEST(SimNetwork, ReplyTimingIsTurnaroundThenTenBitsPerByte)
{
    for (long baud : {1200L, 9600L, 115200L}) {
        auto net = network("model=6832 address=0x0A range=0x08 baud=" + std::to_string(baud) + "\n");
        Wire w{*net};
        w.baud = baud;
        ASSERT_EQ(w.ask("$0A2").size(), 10u) << baud;
        const sim::Nanos bt = 10'000'000'000LL / baud;
        EXPECT_EQ(w.got[0].at, w.cr_at + net->turnaround + bt) << baud;
        for (std::size_t i = 1; i < w.got.size(); ++i) EXPECT_EQ(w.got[i].at - w.got[i - 1].at, bt) << baud;
    }
}

TEST(SimNetwork, ModuleHearsOnlyItsOwnRate)
{
    auto net = network("model=6832 address=0x0A range=0x08 baud=19200\n");
    Wire w{*net};
    w.baud = 9600;
    EXPECT_EQ(w.ask("$0A2"), "");
    w.baud = 19200;
    EXPECT_EQ(w.ask("$0A2"), "!0A080700\r");
    // A command begun at its rate and ended at another is lost.
    EXPECT_EQ(w.send("$0A"), "");
    w.baud = 9600;
    EXPECT_EQ(w.send("2\r"), "");
    w.baud = 19200;
    EXPECT_EQ(w.send("2\r"), "");
    EXPECT_EQ(w.ask("$0AM"), "!0A6832\r");
}

TEST(SimNetwork, InitStateAnswersAtZeroAt9600WithoutChecksum)
{
    auto net = network("model=6831 address=0x12 range=0x05 baud=19200 checksum=on init=on\n");
    Wire w{*net};
    EXPECT_EQ(w.ask("$002"), "!12050740\r");  // its stored configuration, checksum bit included
    EXPECT_EQ(w.ask("$00M"), "!006831\r");
    EXPECT_EQ(w.ask_checked("$002"), "?00\r");  // no checksum in INIT*: the digits are garbage
    EXPECT_EQ(w.ask("$122"), "");               // not at its own address
    w.baud = 19200;
    EXPECT_EQ(w.ask("$002"), "");
    EXPECT_EQ(w.ask_checked("$122"), "");
}

TEST(SimNetwork, ChecksumProbeTellsInitStateFromAddressZero)
{
    // The search switches the checksum on at 00: only a module in INIT* state accepts that.
    auto real = network("model=6832 address=0x00 range=0x08\n");
    auto init = network("model=6832 address=0x00 range=0x08 init=on\n");
    Wire r{*real}, i{*init};
    EXPECT_EQ(r.ask("$002"), "!00080600\r");
    EXPECT_EQ(i.ask("$002"), "!00080600\r");
    EXPECT_EQ(r.ask("%0000080640"), "?00\r");
    EXPECT_EQ(i.ask("%0000080640"), "!00\r");
    EXPECT_EQ(i.ask("%0000080600"), "");  // still writing its EEPROM
    i.wait(100 * sim::kMilli);
    EXPECT_EQ(i.ask("%0000080600"), "!00\r");
    i.wait(100 * sim::kMilli);
    EXPECT_EQ(i.ask("$002"), "!00080600\r");
}

TEST(SimNetwork, ConfigurationChangeTakesEffectAfterBusyTime)
{
    auto net = network("model=6832 address=0x05 range=0x08\n");
    Wire w{*net};
    ASSERT_EQ(w.ask("%0506090600"), "!06\r");
    EXPECT_EQ(w.ask("$052"), "");  // silent while it writes
    EXPECT_EQ(w.ask("$062"), "");
    w.wait(80 * sim::kMilli);
    EXPECT_EQ(w.ask("$052"), "");
    EXPECT_EQ(w.ask("$062"), "!06090600\r");
    EXPECT_EQ(net->module(0).address, 0x06);
}

TEST(SimNetwork, RateAndChecksumChangeOnlyWithInitGrounded)
{
    auto net = network("model=6832 address=0x05 range=0x08\n");
    Wire w{*net};
    const std::pair<std::string, std::string> refused[] = {
        {"%0505080700", "?05\r"},  // another rate
        {"%0505080640", "?05\r"},  // checksum on
        {"%0505300600", "?05\r"},  // a range the 6832 has not
        {"%0505080603", "?05\r"},  // ohms on a voltage module
        {"%0505080B00", "?05\r"},  // no such rate code
        {"%05050806", "?05\r"},    // short
        {"%050508060G", "?05\r"},  // not hexadecimal
    };
    for (const auto& [cmd, reply] : refused) EXPECT_EQ(w.ask(cmd), reply) << cmd;
    EXPECT_EQ(w.ask("$052"), "!05080600\r");  // none of them started a write

    sim::Module& m = net->module(0);
    m.init_state = true;
    EXPECT_EQ(w.ask("%0005080740"), "!05\r");
    w.wait(100 * sim::kMilli);
    EXPECT_EQ(w.ask("$002"), "!05080740\r");  // stored, still answering at 00, 9600, no checksum
    m.init_state = false;                     // INIT* opened: the new settings are on the wire
    EXPECT_EQ(w.ask("$052"), "");
    w.baud = 19200;
    EXPECT_EQ(w.ask_checked("$052"), with_sum("!05080740") + "\r");
}

TEST(SimNetwork, FaultsShapeTheReply)
{
    struct Case {
        const char* fault;
        std::string reply;
    };
    const Case cases[] = {
        {"no-reply", ""},
        {"garble:1", "!110E0600\r"},
        {"drop:1", "!10E0600\r"},
        {"truncate:4", "!010"},
        {"no-cr", "!010E0600"},
        {"nul:3", std::string("!01\0"
                              "0E0600\r",
                              11)},
        {"xoff-no-xon", "!010E0600\r\x13"},
        {"echo", "$012\r!010E0600\r"},
        {"garble:1,no-cr", "!110E0600"},
    };
    for (const auto& c : cases) {
        auto net = network(std::string("model=6831 address=0x01 fault=") + c.fault + "\n");
        Wire w{*net};
        EXPECT_EQ(w.ask("$012"), c.reply) << c.fault;
    }
}

TEST(SimNetwork, BadChecksumFault)
{
    auto net = network("model=6831 address=0x01 checksum=on fault=bad-checksum\n");
    Wire w{*net};
    std::string good = with_sum("!010E0640");
    std::string r = w.ask_checked("$012");
    ASSERT_EQ(r.size(), good.size() + 1);
    EXPECT_EQ(r.substr(0, 9), "!010E0640");
    EXPECT_NE(r.substr(9, 2), good.substr(9, 2));
}

TEST(SimNetwork, XoffHoldsTheLineUntilXon)
{
    auto net = network("model=6831 address=0x01 fault=xoff,xoff-hold:30\n");
    Wire w{*net};
    ASSERT_EQ(w.ask("$012"), "!010E0600\r\x13\x11");
    const auto& g = w.got;
    EXPECT_EQ(g[10].at - g[9].at, w.byte_time());      // XOFF right after the CR
    EXPECT_EQ(g[11].at - g[10].at, 30 * sim::kMilli);  // XON after the hold
}

TEST(SimNetwork, EchoComesAsEachByteArrives)
{
    auto net = network("model=6831 address=0x01 fault=echo\n");
    Wire w{*net};
    EXPECT_EQ(w.send("$7"), "$7");
    EXPECT_EQ(w.got[1].at, w.now);
    w.baud = 19200;  // the line echoes at any rate
    EXPECT_EQ(w.ask("$012"), "$012\r");
}

TEST(SimNetwork, SilentAfterSomeCommands)
{
    auto net = network("model=6831 address=0x01 fault=silent-after:2\n");
    Wire w{*net};
    EXPECT_EQ(w.ask("$01M"), "!016831\r");
    EXPECT_EQ(w.ask("$01Q"), "?01\r");
    EXPECT_EQ(w.ask("$01M"), "");
    EXPECT_EQ(w.ask("$012"), "");
}

// One late reply: it leaves its delay after the command's CR, and the next reply waits behind it
// when it is still on the line.
TEST(SimNetwork, LateReplyLeavesOnceAfterItsDelay)
{
    auto net = network("model=6831 address=0x01 fault=late:30\n");
    Wire w{*net};
    const sim::Nanos late = 30 * sim::kMilli, turnaround = net->turnaround;
    EXPECT_EQ(w.ask("$01M"), "!016831\r");
    EXPECT_EQ(w.got.front().at - w.cr_at, late + w.byte_time());
    EXPECT_EQ(w.ask("$01M"), "!016831\r");
    EXPECT_EQ(w.got.front().at - w.cr_at, turnaround + w.byte_time());

    auto behind = network("model=6831 address=0x01 fault=late:30\n");
    Wire h{*behind};
    std::string first = h.send("$01M\r");  // the host asks again before the late reply has come
    const sim::Nanos late_end = h.got.back().at;
    h.now = h.cr_at + 10 * sim::kMilli;
    EXPECT_EQ(h.ask("$012"), "!010E0600\r");
    EXPECT_EQ(first, "!016831\r");
    EXPECT_EQ(h.got.front().at, late_end + h.byte_time());  // right behind the late one
}

TEST(SimNetwork, TwoModulesMovedToOneAddressCollide)
{
    auto net = network("model=6831 address=0x01\nmodel=6832 address=0x02 range=0x08\n");
    Wire w{*net};
    ASSERT_EQ(w.ask("%0201080600"), "!01\r");
    w.wait(100 * sim::kMilli);
    std::string a = "!010E0600\r", b = "!01080600\r", both = a;
    for (std::size_t i = 0; i < a.size(); ++i) both[i] = static_cast<char>(a[i] & b[i]);
    EXPECT_EQ(w.ask("$012"), both);
}

TEST(SimNetwork, RefusesModulesThatWouldShareAnAddress)
{
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"model=6831 address=5\nmodel=6832 address=0x05 range=8\n", "line 2: address 05 is taken (the 6831 at 05)"},
        {"model=6831 address=1 init=on\nmodel=6831 address=2 init=on\n", "line 2: two modules in INIT* state"},
        {"model=6831 address=0\nmodel=6831 address=2 init=on\n",
         "line 2: a module in INIT* state and one at address 00"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(sim::parse_network(c.text, why));
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    }
    std::string why;
    EXPECT_TRUE(sim::parse_network("model=6831 address=0x12 init=on\nmodel=6832 address=0x12 range=8\n", why)) << why;
}
