#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/tcp_port.hpp"
#include "unit/fd_test_io.hpp"

using platform::Nanos;
using ::testing::HasSubstr;

namespace {

// A serial device server on loopback: the kernel completes the connection into the backlog, so the
// test accepts after the port has opened.
class TcpPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes any clock set by another test, because the sockets run in real time.
        platform::set_clock(nullptr);
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(listener_, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port number in the address is still 0, so the kernel picks a free one; getsockname
        // then tells which.
        ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        ASSERT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len), 0);
        port_ = ntohs(a.sin_port);
        ASSERT_EQ(listen(listener_, 1), 0);
    }
    void TearDown() override
    {
        // -1 means not open. A test that closes peer_ itself must set it back to -1, or the
        // descriptor would be closed twice.
        if (peer_ >= 0) close(peer_);
        if (listener_ >= 0) close(listener_);
    }
    std::string path() const { return "tcp:127.0.0.1:" + std::to_string(port_); }
    std::unique_ptr<platform::SerialPort> open_and_accept()
    {
        std::string why;
        auto p = platform::open_tcp_port(path(), 9600, why);
        EXPECT_TRUE(p) << why;
        // accept alone would block for ever if no connection came; poll limits the wait to one
        // second and the missing peer_ then fails the test.
        pollfd pf{listener_, POLLIN, 0};
        if (p && poll(&pf, 1, 1000) == 1) peer_ = accept(listener_, nullptr, nullptr);
        EXPECT_GE(peer_, 0);
        return p;
    }

    int listener_ = -1;
    int peer_ = -1;
    int port_ = 0;
};

TEST_F(TcpPortTest, EveryByteValuePassesBothWays)
{
    auto port = open_and_accept();
    ASSERT_TRUE(port && peer_ >= 0);
    const auto all = fdtest::every_byte();
    ASSERT_TRUE(fdtest::write_all(peer_, all));
    EXPECT_EQ(fdtest::read_port(*port, all.size()), all);
    EXPECT_FALSE(port->byte_waiting());

    // The socket takes these bytes far faster than a 9600 baud line could, so the time for drain
    // must be reckoned from the rate, not from what the socket still holds.
    for (auto b : all) ASSERT_TRUE(port->write_byte(b, fdtest::ms_from_now(200)));
    // The server's UART needs 256 byte times at 9600 (267 ms): drain waits for them, bounded.
    EXPECT_FALSE(port->drain(fdtest::ms_from_now(100)));
    // This deadline counts from now: the 100 ms already spent and up to 400 more cover the 267 ms
    // needed.
    EXPECT_TRUE(port->drain(fdtest::ms_from_now(400)));
    EXPECT_EQ(fdtest::read_bytes(peer_, all.size()), all);
}

TEST_F(TcpPortTest, NoRtsNorRateAndReadsEndAtTheDeadline)
{
    auto port = open_and_accept();
    ASSERT_TRUE(port);
    const auto notes = port->open_notes();
    EXPECT_TRUE(fdtest::has_note(notes, "no RTS control"));
    EXPECT_TRUE(fdtest::has_note(notes, "line rate"));
    EXPECT_THAT(port->describe(), HasSubstr("tcp 127.0.0.1:" + std::to_string(port_)));
    EXPECT_EQ(port->baud(), 9600);
    // With no RTS line to switch, the calls only have to return without harm.
    port->set_rts(true);
    port->set_rts(false);

    const Nanos start = platform::clock().now();
    EXPECT_EQ(port->read_byte(start + 30'000'000), -1);
    EXPECT_GE(platform::clock().now() - start, 30'000'000);
    EXPECT_LT(platform::clock().now() - start, 2'000'000'000);
}

TEST_F(TcpPortTest, ServerClosingReadsAsSilenceAfterItsLastBytes)
{
    auto port = open_and_accept();
    ASSERT_TRUE(port && peer_ >= 0);
    // Bytes sent before the close must still be delivered; only after them does the port fall
    // silent.
    ASSERT_TRUE(fdtest::write_all(peer_, {'O', 'K'}));
    close(peer_);
    peer_ = -1;
    EXPECT_EQ(fdtest::read_port(*port, 2), (std::vector<std::uint8_t>{'O', 'K'}));
    const Nanos start = platform::clock().now();
    EXPECT_EQ(port->read_byte(start + 30'000'000), -1);
    // A closed connection reports its end at once, so the port has to sit out the deadline itself.
    // Returning early would cut short the reply wait of a caller.
    EXPECT_GE(platform::clock().now() - start, 30'000'000);
    EXPECT_TRUE(fdtest::has_note(port->open_notes(), "connection closed by the server"));
    EXPECT_FALSE(port->byte_waiting());
    EXPECT_FALSE(port->write_byte('x', fdtest::ms_from_now(10)));  // and no SIGPIPE
    EXPECT_FALSE(port->drain(fdtest::ms_from_now(10)));
}

TEST_F(TcpPortTest, WritesAfterTheServerVanishedFailWithoutKillingTheProgram)
{
    auto port = open_and_accept();
    ASSERT_TRUE(port && peer_ >= 0);
    close(peer_);
    peer_ = -1;
    // The first bytes may still be accepted locally; the reset that follows must end in false, not
    // SIGPIPE. Each try sends as the line driver does: a byte, then the drain that sends it.
    bool refused = false;
    for (int i = 0; i < 50 && !refused; ++i)
        refused = !(port->write_byte('x', fdtest::ms_from_now(10)) && port->drain(fdtest::ms_from_now(10)));
    EXPECT_TRUE(refused);
}

// Bytes as the line driver sends them: gathered, then the drain; RTS around them.
void send_as_the_line_driver_does(platform::SerialPort& port, const std::vector<std::uint8_t>& bytes)
{
    port.set_rts(true);
    for (std::uint8_t b : bytes) ASSERT_TRUE(port.write_byte(b, fdtest::ms_from_now(200)));
    ASSERT_TRUE(port.drain(fdtest::ms_from_now(500)));
    port.set_rts(false);
}

// A command, or a loader block, reaches the server in one segment, byte for byte as it was sent.
TEST_F(TcpPortTest, CommandOrBlockGoesInOneSegment)
{
    auto port = open_and_accept();
    ASSERT_TRUE(port && peer_ >= 0);
    std::vector<std::uint8_t> block(132);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = std::uint8_t(i * 7);
    const std::vector<std::vector<std::uint8_t>> sends = {{'$', '0', '1', '2', 'C', '7', '\r'}, block};
    for (const auto& bytes : sends) {
        SCOPED_TRACE(bytes.size());
        const unsigned before = fdtest::data_segments_in(peer_);
        send_as_the_line_driver_does(*port, bytes);
        EXPECT_EQ(fdtest::read_bytes(peer_, bytes.size()), bytes);
        EXPECT_EQ(fdtest::data_segments_in(peer_) - before, 1u);
    }
}

// A server whose Nagle's algorithm holds the rest of a reply until its first piece is acknowledged
// gets that acknowledgement as soon as the port has read the piece, not a delayed one 40 ms later,
// in every exchange (a host that has just sent delays its acknowledgements every other time or so).
TEST_F(TcpPortTest, WhatIsReadIsAcknowledgedAtOnce)
{
    auto port = open_and_accept();
    ASSERT_TRUE(port && peer_ >= 0);
    const std::vector<std::uint8_t> command{'$', '0', '1', '2', '\r'}, piece{'!', '0', '1'};
    for (int exchange = 0; exchange < 8; ++exchange) {
        SCOPED_TRACE(exchange);
        send_as_the_line_driver_does(*port, command);
        ASSERT_EQ(fdtest::read_bytes(peer_, command.size()), command);
        ASSERT_TRUE(fdtest::write_all(peer_, piece));
        ASSERT_EQ(fdtest::read_port(*port, piece.size()), piece);
        // Taken at once (microseconds); a delayed acknowledgement takes 40 ms at the least.
        EXPECT_TRUE(fdtest::acknowledged_within(peer_, 20));
    }
}

TEST(TcpPortOpen, ReasonsForServersThatCannotBeReached)
{
    // A port nobody listens on: bind one, note it, let it go.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    const int free_port = ntohs(a.sin_port);
    close(s);

    struct Case {
        std::string path;
        std::string why;
    };
    const Case cases[] = {
        {"tcp:127.0.0.1:" + std::to_string(free_port), "connection refused by 127.0.0.1:" + std::to_string(free_port)},
        {"tcp:127.0.0.1", "missing port"},
        {"tcp:127.0.0.1:99999", "bad port"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(platform::open_tcp_port(c.path, 9600, why)) << c.path;
        EXPECT_THAT(why, HasSubstr(c.why)) << c.path;
    }
}

}  // namespace
