// The line driver against a scripted far end: echo, flow control, stray bytes, long and broken
// replies, time-outs and RTS, all on the virtual clock.
#include "link_fixture.hpp"
#include "model/program_state.hpp"

#include <functional>

using namespace linktest;

namespace {

class LineTest : public LinkTest {};

TEST_F(LineTest, OpenProbesForAnEchoFiveTimesAtMost)
{
    ASSERT_EQ(open_line_8n1(0, 9600), 1);
    EXPECT_EQ(Link.LineEchoes, 0);
    EXPECT_EQ(peer.wire(), std::string(5, '\xAA'));
    EXPECT_TRUE(peer.rts);  // RTS stays on after the open until the first command is done

    close_line();
    peer.forget();
    peer.echo = true;
    ASSERT_EQ(open_line_8n1(0, 9600), 1);
    EXPECT_EQ(Link.LineEchoes, 1);
    EXPECT_EQ(peer.wire(), "\xAA");
}

TEST_F(LineTest, OpenFailuresSayWhy)
{
    platform::set_port_opener([](const std::string& path, long, std::string& why) {
        why = "busy: held by another program";
        return std::unique_ptr<platform::SerialPort>{};
    });
    struct Case {
        int port;
        int parity, data, stop;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, 8, 1, "busy: held by another program"},
        {4, 0, 8, 1, "no such port"},
        {-1, 0, 8, 1, "no such port"},
        {1, 1, 8, 1, "only 8 data bits, no parity, 1 stop bit"},
        {1, 0, 7, 1, "only 8 data bits"},
        {1, 0, 8, 2, "only 8 data bits"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open_line(c.port, 9600, c.parity, c.data, c.stop), 0) << c.port;
        EXPECT_NE(Link.LastOpenError.find(c.why), std::string::npos) << Link.LastOpenError;
        EXPECT_FALSE(line_is_open());
    }
    Link.ComPaths[2] = "";
    EXPECT_EQ(open_line_8n1(2, 9600), 0);
    EXPECT_NE(Link.LastOpenError.find("no device"), std::string::npos);
    EXPECT_EQ(open_line_8n1(0, 0), 0);
    EXPECT_NE(Link.LastOpenError.find("baud"), std::string::npos);
}

TEST_F(LineTest, OpenPassesThePathOfTheChosenPort)
{
    std::string seen;
    platform::set_port_opener([&](const std::string& path, long baud, std::string&) {
        seen = path;
        return platform::make_sim_port(peer, baud);
    });
    Link.ComPaths[3] = "tcp:localhost:4000";
    ASSERT_EQ(open_line_8n1(3, 9600), 1);
    EXPECT_EQ(seen, "tcp:localhost:4000");
    EXPECT_TRUE(Link.LastOpenError.empty());
}

TEST_F(LineTest, EchoIsRemovedSoTheReplyIsNotTheCommand)
{
    peer.echo = true;
    open();
    ASSERT_EQ(Link.LineEchoes, 1);
    peer.answers.push_back(reply("!0A080600"));
    EXPECT_EQ(run("$0A2\r"), "!0A080600");
    EXPECT_EQ(Link.CommStatus, CommOk);
    ASSERT_EQ(peer.commands.size(), 1u);
    EXPECT_EQ(peer.commands[0], "$0A2\r");
}

TEST_F(LineTest, XoffHoldsTheNextSendUntilXonOrTimeOut)
{
    struct Case {
        const char* what;
        Nanos xon_after;  // after the XOFF; < 0: never
        bool sent;
    };
    const Case cases[] = {
        {"XON within the wait", 5 * kMs, true},
        {"XON after the wait", 40 * kMs, false},
        {"no XON", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        open();
        Answer a = reply("!0A");
        a.push_back({0, "\x13"});
        if (c.xon_after >= 0) a.push_back({c.xon_after, "\x11"});
        peer.answers.push_back(a);
        peer.answers.push_back(reply("!0B"));
        ASSERT_EQ(run("$0AM\r"), "!0A");
        const Nanos byte_time = platform::wire_time(1, 9600);
        const Nanos xoff_at = peer.command_end[0] + kMs + 5 * byte_time;
        clock.sleep_until(xoff_at);  // the XOFF has arrived before the next command starts
        const Nanos started = clock.now();

        const std::string r = run("$0BM\r");
        if (c.sent) {
            EXPECT_EQ(r, "!0B");
            EXPECT_EQ(Link.CommStatus, CommOk);
            ASSERT_EQ(peer.commands.size(), 2u);
            // the first byte went out only after XON
            const Nanos xon_at = xoff_at + c.xon_after + byte_time;
            EXPECT_GE(peer.received[5].at, xon_at + byte_time);
        } else {
            EXPECT_EQ(r, "$0BM\r");
            EXPECT_EQ(Link.CommStatus, CommNoReply);
            EXPECT_EQ(peer.commands.size(), 1u);
            EXPECT_EQ(peer.received.size(), 5u);  // nothing of the second command
            EXPECT_EQ(clock.now() - started, wait_length());
        }
    }
}

TEST_F(LineTest, XoffXonWithoutEndFailsTheCommandAfterOneTimeOut)
{
    // Held 10 ms, free 1 ms, over and over: every single byte would get out within a time-out of its
    // own, the command never within one.
    const Nanos hold = 10 * kMs, gap = kMs;
    open();
    Answer a = reply("!0A");
    a.push_back({0, "\x13"});
    for (int n = 0; n < 100; ++n) {
        a.push_back({hold, "\x11"});
        a.push_back({gap, "\x13"});
    }
    a.push_back({hold, "\x11"});  // a far end that stops at last
    peer.answers.push_back(a);
    ASSERT_EQ(run("$0AM\r"), "!0A");
    const Nanos byte_time = platform::wire_time(1, 9600);
    clock.sleep_until(peer.command_end[0] + kMs + 5 * byte_time);  // the first XOFF has arrived
    const Nanos started = clock.now();
    ASSERT_GT(wait_length(), hold + gap + 3 * byte_time);
    ASSERT_LT(wait_length(), 2 * hold + gap);  // the time-out ends inside the second hold

    EXPECT_EQ(run("$0BM\r"), "$0BM\r");
    EXPECT_EQ(Link.CommStatus, CommNoReply);
    EXPECT_EQ(clock.now() - started, wait_length());
    EXPECT_EQ(peer.commands.size(), 1u);  // the second command never reached its CR
    EXPECT_LT(peer.received.size(), 10u);

    // Once the far end has stopped, the next command goes through.
    clock.advance(2000 * kMs);
    peer.answers.push_back(reply("!0C"));
    EXPECT_EQ(run("$0CM\r"), "!0C");
    EXPECT_EQ(Link.CommStatus, CommOk);
}

TEST_F(LineTest, StrayBytesAreDroppedBeforeASend)
{
    open();
    Answer a = reply("!0A");
    a.push_back({2 * kMs, "Z"});
    peer.answers.push_back(a);
    peer.answers.push_back(reply("!0B"));
    EXPECT_EQ(run("$0AM\r"), "!0A");
    clock.advance(10 * kMs);
    EXPECT_EQ(run("$0BM\r"), "!0B");
    EXPECT_EQ(peer.commands.back(), "$0BM\r");  // the stray byte went nowhere but the bin
}

// Bytes waiting when a command starts (a late reply) are dropped until the line has been quiet for
// three character times, for at most the wire time of 164 characters; a clean line loses no time.
TEST_F(LineTest, BytesWaitingBeforeACommandAreDroppedUntilTheLineIsQuiet)
{
    const Nanos byte_time = platform::wire_time(1, 9600);
    const Nanos quiet = platform::wire_time(3, 9600);
    struct Case {
        const char* what;
        Answer after_reply;  // what follows the reply to the first command
        int last_stray;      // the stray byte the quiet counts from (1-based); 0: none waits
        bool bounded;        // the line never goes quiet: the command goes at the bound
    };
    const Case cases[] = {
        {"clean line", {}, 0, false},
        {"a late reply", {{0, "!0A6832\r"}}, 8, false},
        {"a pause shorter than the quiet", {{0, "!0A68"}, {2 * byte_time, "32\r"}}, 8, false},
        {"a line that never goes quiet", {{0, std::string(400, 'x')}}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        open();
        Answer a = reply("!0A");
        for (const Burst& b : c.after_reply) a.push_back(b);
        peer.answers.push_back(a);
        peer.answers.push_back(reply("!0B"));
        ASSERT_EQ(run("$0AM\r"), "!0A");
        // where the reply "!0A\r" ends, and when each stray byte after it arrives
        const Nanos reply_end = peer.command_end[0] + kMs + 4 * byte_time;
        Nanos gaps = 0;
        for (std::size_t i = 1; i < c.after_reply.size(); ++i) gaps += c.after_reply[i].gap;
        peer.forget();
        const Nanos started = clock.now();

        const std::string got = run("$0BM\r");
        if (!c.bounded) {
            EXPECT_EQ(got, "!0B");  // else the line's own noise is the reply
        }
        ASSERT_FALSE(peer.received.empty());
        const Nanos first_byte_at = peer.received[0].at;
        if (c.bounded) {
            EXPECT_EQ(first_byte_at, started + platform::wire_time(164, 9600) + byte_time);
        } else if (c.last_stray > 0) {
            const Nanos last_stray_at = reply_end + gaps + c.last_stray * byte_time;
            EXPECT_EQ(first_byte_at, last_stray_at + quiet + byte_time);
        } else {
            EXPECT_EQ(first_byte_at, started + byte_time);
        }
        EXPECT_EQ(peer.commands, (std::vector<std::string>{"$0BM\r"}));
    }
}

TEST_F(LineTest, LongReplyWithoutCrGivesItsFirst80Characters)
{
    open();
    std::string long_reply;
    for (int i = 0; i < 85; ++i) long_reply.push_back(char('0' + i % 10));
    peer.answers.push_back(raw(long_reply));
    peer.answers.push_back(reply("!0B"));
    EXPECT_EQ(run("$0AF\r"), long_reply.substr(0, 80));
    EXPECT_EQ(Link.CommStatus, CommOk);
    clock.advance(10 * kMs);
    // what was left of the long reply does not leak into the next one
    EXPECT_EQ(run("$0BM\r"), "!0B");
}

TEST_F(LineTest, ReceiveLineLimitsAndNuls)
{
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        std::string line;
    };
    const std::string eighty(80, 'x');
    const Case cases[] = {
        {"NUL inside",
         std::string("!0A\0"
                     "0600\r",
                     9),
         1, "!0A0600"},
        {"only NULs then CR", std::string("\0\0\r", 3), 1, ""},
        {"80 characters and CR", eighty + "\r", 1, eighty},
        {"81st character ends the line", eighty + "yz\r", 1, eighty},
        {"no CR: what came", "!0A08", 0, "!0A08"},
        {"endless NULs", "!0A" + std::string(2000, '\0') + "\r", 0, "!0A"},
        {"nothing", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        open();
        peer.answers.push_back(raw(c.bytes));
        ASSERT_EQ(send_command("$0A2\r"), 1);
        char buf[kCommandBuffer];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(receive_line(buf), c.result);
        EXPECT_EQ(std::string(buf), c.line);
        EXPECT_EQ(Link.LinkTimedOut, c.result == 0 ? 1 : 0);
    }
}

TEST_F(LineTest, NoModuleCostsOneWaitAndKeepsTheCommand)
{
    for (int count : {0, 2, 5, 20}) {
        SCOPED_TRACE(count);
        SetUp();
        open();
        const ScopedTimeout timeout(count);
        EXPECT_EQ(run("$0A2\r"), "$0A2\r");
        EXPECT_EQ(Link.CommStatus, CommNoReply);
        ASSERT_EQ(peer.command_end.size(), 1u);
        EXPECT_EQ(clock.now() - peer.command_end[0], wait_length());
    }
    // the default wait: TimeoutCount 2 at the calibrated speed is about 18 ms
    EXPECT_EQ(Program.LoopsPerTick, 6000);
    const ScopedTimeout timeout(2);
    EXPECT_NEAR(double(wait_length()), 18e6, 0.1e6);
}

TEST_F(LineTest, WrongRateGetsNoReply)
{
    peer.only_baud = 9600;
    open(19200);
    peer.answers.push_back(reply("!0A080600"));
    run("$0A2\r");
    EXPECT_EQ(Link.CommStatus, CommNoReply);
}

TEST_F(LineTest, PreCharsGoFirstWithRtsRaisedAndRtsDropsAfterTheLastBit)
{
    peer.echo = true;  // PreChars are subject to echo removal like the command
    open();
    set_pre_chars("~\x13");  // even a flow-control byte as a pre-defined character is only sent
    peer.answers.push_back(reply("!0A"));
    EXPECT_EQ(run("$0AM\rjunk"), "!0A");
    EXPECT_EQ(peer.wire(), "~\x13$0AM\r");
    for (const HostByte& h : peer.received) EXPECT_TRUE(h.rts) << int(h.byte);
    ASSERT_GE(peer.rts_events.size(), 2u);
    // RTS is raised before the first byte and dropped once the last bit has left
    EXPECT_TRUE(peer.rts_events[peer.rts_events.size() - 2].second);
    EXPECT_FALSE(peer.rts_events.back().second);
    EXPECT_EQ(peer.rts_events.back().first, peer.command_end[0]);
}

// A byte held by XOFF until the time-out fails the send; the bus is let go all the same. The XOFF
// comes while the bytes go out, after the line was found clean.
TEST_F(LineTest, SendHeldByXoffLowersRts)
{
    const std::uint8_t block[] = {'&', '0', '0', 'D', '\r'};
    const struct Case {
        const char* what;
        std::function<int()> send;
    } cases[] = {
        {"command", [] { return send_command("$0BM\r"); }},
        {"raw bytes", [&] { return send_raw_bytes(block, sizeof block); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        open();
        Answer a = reply("!0A");
        a.push_back({3 * kMs / 2, "\x13"});  // and never an XON
        peer.answers.push_back(a);
        ASSERT_EQ(run("$0AM\r"), "!0A");
        peer.forget();
        EXPECT_EQ(c.send(), 0);
        EXPECT_EQ(Link.LinkTimedOut, 1);
        EXPECT_GE(peer.received.size(), 1u);  // the send had begun
        EXPECT_LT(peer.received.size(), 5u);
        ASSERT_FALSE(peer.rts_events.empty());
        EXPECT_TRUE(peer.rts_events.front().second);
        EXPECT_FALSE(peer.rts_events.back().second);
        EXPECT_FALSE(peer.rts);
    }
}

TEST_F(LineTest, WithoutALineEveryOperationFails)
{
    EXPECT_EQ(send_byte('x'), 0);
    EXPECT_EQ(Link.LinkTimedOut, 1);
    receive_byte();
    EXPECT_EQ(Link.LinkTimedOut, 1);
    EXPECT_EQ(send_command("$012\r"), 0);
    EXPECT_EQ(run("$012\r"), "$012\r");
    EXPECT_EQ(Link.CommStatus, CommNoReply);
}

}  // namespace

namespace {

// A transmitter that never empties.
class StuckPort final : public platform::SerialPort {
public:
    platform::Nanos drain_deadline = 0;
    std::vector<bool> rts;
    bool write_byte(std::uint8_t, platform::Nanos) override { return true; }
    bool byte_waiting() override { return false; }
    int read_byte(platform::Nanos deadline) override
    {
        platform::clock().sleep_until(deadline);
        return -1;
    }
    void set_rts(bool on) override { rts.push_back(on); }
    bool drain(platform::Nanos deadline) override
    {
        drain_deadline = deadline;
        platform::clock().sleep_until(deadline);
        return false;
    }
    long baud() const override { return 9600; }
    std::string describe() const override { return "stuck"; }
};

// A port whose transmitter takes no byte.
class RefusingPort final : public platform::SerialPort {
public:
    std::vector<bool> rts;
    bool write_byte(std::uint8_t, platform::Nanos deadline) override
    {
        platform::clock().sleep_until(deadline);
        return false;
    }
    bool byte_waiting() override { return false; }
    int read_byte(platform::Nanos deadline) override
    {
        platform::clock().sleep_until(deadline);
        return -1;
    }
    void set_rts(bool on) override { rts.push_back(on); }
    bool drain(platform::Nanos) override { return true; }
    long baud() const override { return 9600; }
    std::string describe() const override { return "refusing"; }
};

TEST_F(LineTest, ByteThatCannotBeSentLowersRts)
{
    RefusingPort* refusing = nullptr;
    platform::set_port_opener([&](const std::string&, long, std::string&) {
        auto p = std::make_unique<RefusingPort>();
        refusing = p.get();
        return std::unique_ptr<platform::SerialPort>(std::move(p));
    });
    ASSERT_EQ(open_line_8n1(0, 9600), 1);
    const std::uint8_t block[] = {0x01, 0x02, '\r'};
    const struct Case {
        const char* what;
        std::function<int()> send;
    } cases[] = {
        {"command", [] { return send_command("$012\r"); }},
        {"raw bytes", [&] { return send_raw_bytes(block, sizeof block); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        refusing->rts.clear();
        EXPECT_EQ(c.send(), 0);
        EXPECT_EQ(Link.LinkTimedOut, 1);
        EXPECT_EQ(refusing->rts, (std::vector<bool>{true, false}));
    }
}

TEST_F(LineTest, TransmitterEmptyWaitIsBounded)
{
    StuckPort* stuck = nullptr;
    platform::set_port_opener([&](const std::string&, long, std::string&) {
        auto p = std::make_unique<StuckPort>();
        stuck = p.get();
        return std::unique_ptr<platform::SerialPort>(std::move(p));
    });
    ASSERT_EQ(open_line_8n1(0, 9600), 1);
    stuck->rts.clear();
    const platform::Nanos start = clock.now();
    EXPECT_EQ(send_command("$012\r"), 0);
    EXPECT_EQ(Link.LinkTimedOut, 1);
    EXPECT_EQ(stuck->drain_deadline - start, platform::wire_time(5, 9600) + 1'000'000'000);
    EXPECT_EQ(stuck->rts, (std::vector<bool>{true, false}));  // the bus is not left held
}

}  // namespace
