// The RFC 2217 client against a scripted server on loopback: the telnet framing both ways, the
// option negotiation, the line settings and their confirmation, and every way an open fails.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/rfc2217_port.hpp"
#include "unit/fd_test_io.hpp"

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

namespace {

// What the client sends first: WILL COM-PORT-OPTION, WILL BINARY, DO BINARY.
const Bytes kClientHello{0xFF, 0xFB, 44, 0xFF, 0xFB, 0, 0xFF, 0xFD, 0};
// The server's consent to option 44, which the client waits for before it sends its line settings.
const Bytes kDoComPort{0xFF, 0xFD, 44};

// Frames a value as a telnet subnegotiation: FF FA, option 44, the code, the value, then FF F0.
// The value is copied as it is, so a byte 0xFF in it would have to be passed in doubled.
Bytes command(std::uint8_t code, Bytes value)
{
    Bytes b{0xFF, 0xFA, 44, code};
    for (std::uint8_t v : value) b.push_back(v);
    b.push_back(0xFF);
    b.push_back(0xF0);
    return b;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        for (std::uint8_t b : p) all.push_back(b);
    return all;
}

// The settings the client asks for at 38400 baud: rate, 8 data bits, no parity, 1 stop bit, no flow
// control, RTS on.
const Bytes kSettings38400 = join({command(1, {0, 0, 0x96, 0}), command(2, {8}), command(3, {1}), command(4, {1}),
                                   command(5, {1}), command(5, {11})});

// The server's confirmation of each setting, under the client's code plus 100. The rate goes out
// as four bytes, highest first: 38400 is 00 00 96 00. Without rts the answer to the RTS request is
// left out, which is how a server that cannot drive the line is played.
Bytes answers(long baud, bool rts)
{
    const auto b = std::uint32_t(baud);
    Bytes a = join({command(101, {std::uint8_t(b >> 24), std::uint8_t(b >> 16), std::uint8_t(b >> 8), std::uint8_t(b)}),
                    command(102, {8}), command(103, {1}), command(104, {1}), command(105, {1})});
    if (rts) a = join({a, command(105, {11})});
    return a;
}

// One connection accepted on loopback and handed to the script, on a thread of the test's own.
class ScriptedServer {
public:
    explicit ScriptedServer(std::function<void(int fd)> script)
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        // The port was left at 0, so the kernel picked a free one; it has to be read back for
        // path(). Listening starts before the thread does, so a client may connect as soon as the
        // constructor returns.
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(listener_, 1);
        thread_ = std::thread([this, script] {
            pollfd p{listener_, POLLIN, 0};
            // Bounded, so that joining the thread cannot hang when a test fails before it
            // connects.
            if (poll(&p, 1, 3000) != 1) return;
            peer_ = accept(listener_, nullptr, nullptr);
            if (peer_ >= 0) script(peer_);
        });
    }
    ~ScriptedServer()
    {
        // The thread uses both descriptors and sets peer_, so it must have ended before they are
        // read or closed here.
        finish();
        if (peer_ >= 0) close(peer_);
        close(listener_);
    }
    // Waits for the script to end. Call it before looking at variables the script fills, since the
    // join is what makes them complete and visible to the test. A second call does nothing.
    void finish()
    {
        if (thread_.joinable()) thread_.join();
    }
    std::string path() const { return "rfc2217:127.0.0.1:" + std::to_string(port_); }

private:
    int listener_ = -1;
    int peer_ = -1;
    int port_ = 0;
    std::thread thread_;
};

class Rfc2217PortTest : public ::testing::Test {
protected:
    void SetUp() override { platform::set_clock(nullptr); }
};

TEST_F(Rfc2217PortTest, NegotiatesTheRateAndEscapesDataBothWays)
{
    // Declared before the server, so they are destroyed after it: the script writes to them until
    // its thread is joined, even when an ASSERT leaves the test early.
    Bytes hello, settings, sent, rts;
    ScriptedServer server([&](int fd) {
        hello = fdtest::read_bytes(fd, kClientHello.size(), 1000);
        // WILL ECHO is not wanted: the client must refuse it before it goes on.
        fdtest::write_all(fd, join({{0xFF, 0xFB, 0}, {0xFF, 0xFB, 1}, kDoComPort}));
        // The 3 extra bytes are the refusal of ECHO, FF FE 01, expected ahead of the settings.
        settings = fdtest::read_bytes(fd, 3 + kSettings38400.size(), 1000);
        fdtest::write_all(fd, answers(38400, true));
        // A reply with a data byte 0xFF, a NOP and a modem-state notice in its midst.
        fdtest::write_all(fd, join({{'!', 0xFF, 0xFF, 'x', 0xFF, 0xF1}, command(107, {0x30}), {'\r'}}));
        sent = fdtest::read_bytes(fd, 4, 1000);
        // One framed command with a single value byte is 7 bytes long: 4 of header, the value and
        // 2 to close.
        rts = fdtest::read_bytes(fd, 7, 1000);
    });
    std::string why;
    auto port = platform::open_rfc2217_port(server.path(), 38400, why);
    ASSERT_TRUE(port) << why;
    // Only data comes through: the doubled 0xFF is read as one byte, and the NOP and the
    // modem-state notice vanish although they sit inside the reply.
    EXPECT_EQ(fdtest::read_port(*port, 4, 1000), (Bytes{'!', 0xFF, 'x', '\r'}));
    EXPECT_FALSE(port->byte_waiting());
    for (std::uint8_t b : Bytes{'a', 0xFF, 'b'}) ASSERT_TRUE(port->write_byte(b, fdtest::ms_from_now(200)));
    port->set_rts(false);
    server.finish();

    EXPECT_EQ(hello, kClientHello);
    EXPECT_EQ(settings, join({{0xFF, 0xFE, 1}, kSettings38400}));
    // On the way out the single 0xFF is doubled, so three bytes written make four on the wire.
    EXPECT_EQ(sent, (Bytes{'a', 0xFF, 0xFF, 'b'}));
    EXPECT_EQ(rts, command(5, {12}));
    EXPECT_EQ(port->baud(), 38400);
    EXPECT_TRUE(fdtest::has_note(port->open_notes(), "RTS follows each command"));
}

// A command goes in one segment with the RTS-on before it, byte for byte as it was sent; the
// RTS-off that ends the send follows (here only once the server has counted the segments, since the
// kernel may join two small writes that come close together).
TEST_F(Rfc2217PortTest, CommandGoesInOneSegmentWithItsRtsOn)
{
    const Bytes command_bytes{'$', '0', '1', 0xFF, '\r'};
    const Bytes sent = join({command(5, {11}), {'$', '0', '1', 0xFF, 0xFF, '\r'}});
    Bytes got, rts_off;
    unsigned segments = 0;
    std::promise<void> counted;
    ScriptedServer server([&](int fd) {
        fdtest::read_bytes(fd, kClientHello.size(), 1000);
        fdtest::write_all(fd, kDoComPort);
        fdtest::read_bytes(fd, kSettings38400.size(), 1000);
        const unsigned before = fdtest::data_segments_in(fd);  // the client waits for the answers
        fdtest::write_all(fd, answers(38400, true));
        got = fdtest::read_bytes(fd, sent.size(), 1000);
        segments = fdtest::data_segments_in(fd) - before;
        counted.set_value();
        rts_off = fdtest::read_bytes(fd, 7, 1000);
    });
    std::string why;
    auto port = platform::open_rfc2217_port(server.path(), 38400, why);
    ASSERT_TRUE(port) << why;
    port->set_rts(true);
    for (std::uint8_t b : command_bytes) ASSERT_TRUE(port->write_byte(b, fdtest::ms_from_now(200)));
    EXPECT_TRUE(port->drain(fdtest::ms_from_now(500)));
    EXPECT_EQ(counted.get_future().wait_for(std::chrono::seconds(2)), std::future_status::ready);
    port->set_rts(false);
    server.finish();
    EXPECT_EQ(got, sent);
    EXPECT_EQ(segments, 1u);
    EXPECT_EQ(rts_off, command(5, {12}));
}

TEST_F(Rfc2217PortTest, ServerWithoutRtsStillOpensAndGetsNoRtsCommands)
{
    Bytes after;
    ScriptedServer server([&](int fd) {
        fdtest::read_bytes(fd, kClientHello.size(), 1000);
        fdtest::write_all(fd, kDoComPort);
        fdtest::read_bytes(fd, kSettings38400.size(), 1000);
        fdtest::write_all(fd, answers(38400, false));
        // Asks for more than the one byte expected: an RTS command (7 bytes) ahead of the '$'
        // would fill all 8 and show up in the comparison.
        after = fdtest::read_bytes(fd, 8, 300);
    });
    std::string why;
    auto port = platform::open_rfc2217_port(server.path(), 38400, why);
    ASSERT_TRUE(port) << why;
    port->set_rts(true);
    ASSERT_TRUE(port->write_byte('$', fdtest::ms_from_now(200)));
    port->set_rts(false);
    server.finish();
    EXPECT_EQ(after, Bytes{'$'});
    EXPECT_TRUE(fdtest::has_note(port->open_notes(), "does not drive RTS"));
}

TEST_F(Rfc2217PortTest, OpensFailWithTheirReasonWithinTheBound)
{
    struct Case {
        const char* name;
        Bytes first;   // after the client's hello
        Bytes second;  // after its settings
        std::string why;
    };
    const Case cases[] = {
        {"refused", {0xFF, 0xFE, 44}, {}, "refuses COM-PORT-OPTION (RFC 2217)"},
        {"silent", {}, {}, "no RFC 2217 answer from 127.0.0.1:"},
        {"raw", {'?', '\r'}, {}, "answered with data, not telnet: a raw TCP port (use tcp:)"},
        {"telnet only", {0xFF, 0xFB, 3}, {}, "speaks telnet but did not answer COM-PORT-OPTION within 2000 ms"},
        {"no confirmation", kDoComPort, {}, "did not confirm 38400 baud 8N1 within 2000 ms"},
        {"other rate", kDoComPort, answers(9600, true), "set its line to 9600 baud when asked for 38400"},
        {"not 8N1", kDoComPort,
         join({command(101, {0, 0, 0x96, 0}), command(102, {7}), command(103, {1}), command(104, {1})}),
         "would not set 8N1 (data size 7, parity 1, stop size 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server([&](int fd) {
            fdtest::read_bytes(fd, kClientHello.size(), 1000);
            fdtest::write_all(fd, c.first);
            fdtest::read_bytes(fd, kSettings38400.size(), 1000);
            fdtest::write_all(fd, c.second);
            // Holds the connection well past the client's bound: only the client's own wait ends it.
            fdtest::read_bytes(fd, 1, 4 * platform::kRfc2217AnswerMs);
        });
        std::string why;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(platform::open_rfc2217_port(server.path(), 38400, why));
        // Under the server's hold, with room for a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3 * platform::kRfc2217AnswerMs));
        EXPECT_THAT(why, HasSubstr(c.why));
    }
}

}  // namespace
