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
        platform::set_clock(nullptr);
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(listener_, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        ASSERT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len), 0);
        port_ = ntohs(a.sin_port);
        ASSERT_EQ(listen(listener_, 1), 0);
    }
    void TearDown() override
    {
        if (peer_ >= 0) close(peer_);
        if (listener_ >= 0) close(listener_);
    }
    std::string path() const { return "tcp:127.0.0.1:" + std::to_string(port_); }
    std::unique_ptr<platform::SerialPort> open_and_accept()
    {
        std::string why;
        auto p = platform::open_tcp_port(path(), 9600, why);
        EXPECT_TRUE(p) << why;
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

    for (auto b : all) ASSERT_TRUE(port->write_byte(b, fdtest::ms_from_now(200)));
    // The server's UART needs 256 byte times at 9600 (267 ms): drain waits for them, bounded.
    EXPECT_FALSE(port->drain(fdtest::ms_from_now(100)));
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
    ASSERT_TRUE(fdtest::write_all(peer_, {'O', 'K'}));
    close(peer_);
    peer_ = -1;
    EXPECT_EQ(fdtest::read_port(*port, 2), (std::vector<std::uint8_t>{'O', 'K'}));
    const Nanos start = platform::clock().now();
    EXPECT_EQ(port->read_byte(start + 30'000'000), -1);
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
    // The first bytes may still be accepted locally; the reset that follows must end in false, not SIGPIPE.
    bool refused = false;
    for (int i = 0; i < 50 && !refused; ++i) refused = !port->write_byte('x', fdtest::ms_from_now(10));
    EXPECT_TRUE(refused);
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
