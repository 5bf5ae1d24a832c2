// The gateway's Modbus TCP server on a loopback port, with libmodbus's client side as the SCADA.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "serve/modbus_server.hpp"

namespace {

// The log's file, appended to by the server's thread and read here by its name.
struct LogFile {
    // mkdtemp rewrites the X's of its argument in place, so the name has to be a writable local
    // array and not a string literal.
    std::string dir = [] {
        char name[] = "/tmp/serve_modbus_test.XXXXXX";
        return std::string(::mkdtemp(name) ? name : "");
    }();
    // Members are initialised in the order they are declared, so dir must stay above path, and
    // path above out.
    std::string path = dir + "/log";
    std::FILE* out = std::fopen(path.c_str(), "a");
    ~LogFile()
    {
        // The stream is closed before its directory is removed; text() opens the file afresh on
        // each call and so needs nothing from this handle.
        std::fclose(out);
        std::filesystem::remove_all(dir);
    }
    std::string text() const
    {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    // The next look starts one character after the last hit, so overlapping hits count too: "aa"
    // is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// One request as raw bytes, and the reply as it comes.
std::vector<int> exchange(int fd, const std::vector<std::uint8_t>& request)
{
    // A short or failed send gives an empty reply, which no expected reply equals.
    if (::send(fd, request.data(), request.size(), 0) != ssize_t(request.size())) return {};
    std::vector<int> reply;
    std::uint8_t buf[300];
    pollfd p{fd, POLLIN, 0};
    // The five seconds run anew for each piece. On a timeout or a close the bytes so far are
    // returned, so a failed comparison shows how much arrived.
    while (::poll(&p, 1, 5000) == 1) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        reply.insert(reply.end(), buf, buf + n);
        // Bytes 4 and 5 hold, high byte first, the number of bytes after them. A reply with 0, 3
        // there is complete at 6 + 3 = 9 bytes, and the loop ends without waiting for the timeout.
        if (reply.size() >= 6 && reply.size() >= std::size_t(6 + (reply[4] << 8 | reply[5]))) break;
    }
    return reply;
}

// A raw TCP connection, for the clients that are no good.
int raw_client(int port, int rcvbuf = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The buffer is set before connect, because the TCP window is settled while the connection is
    // made.
    if (rcvbuf > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True once the server closed the connection: what it sent before is read and dropped. 10 s at most.
bool closed_by_server(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buf[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // An orderly close reads as 0. A server that closes with some of our bytes still unread
        // may cause a reset instead, so that counts as closed as well.
        if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
    }
    return false;
}

// Each test gets its own server with unit 5 (one channel) and unit 7 (eight channels), and a clock
// that stands still until the test moves it. Timeouts are therefore tested to the millisecond
// without waiting for them.
class ModbusServerTest : public ::testing::Test {
protected:
    ModbusServerTest()
    {
        ModbusOptions o;
        // Port 0 lets the system choose a free port; clients ask server->port() for the real one.
        o.port = 0;
        o.max_clients = 3;
        o.half_request_ms = 300;
        // The server calls this from its own thread while the test sets the time, which is why
        // now_ms is atomic.
        server = std::make_unique<ModbusServer>(o, log, [this] { return now_ms.load(); });
        std::string why;
        EXPECT_TRUE(server->start(why)) << why;
        server->add_unit(5, 1);
        server->add_unit(7, 8);
        server->update(5, 0, ChannelImage{true, 1.25f, 0, 10'000});
        server->update(7, 2, ChannelImage{true, 100.0f, 0, 9'500});
        server->update(7, 3, ChannelImage{true, NAN, 2, 8'000});
    }
    ~ModbusServerTest() override
    {
        // Connections the test still holds are closed before the server stops.
        for (modbus_t* c : clients) {
            modbus_close(c);
            modbus_free(c);
        }
        server->stop();
    }

    modbus_t* client(int unit)
    {
        modbus_t* c = modbus_new_tcp("127.0.0.1", server->port());
        // Stored before connecting, so the destructor frees the context even when the connection
        // fails.
        clients.push_back(c);
        EXPECT_EQ(modbus_connect(c), 0) << modbus_strerror(errno);
        modbus_set_slave(c, unit);
        modbus_set_response_timeout(c, 5, 0);
        return c;
    }

    // The registers, or the errno of the exception.
    std::vector<int> read(modbus_t* c, int first, int count)
    {
        std::vector<std::uint16_t> regs(std::size_t(count > 0 && count < 200 ? count : 1));
        // A failure comes back as one negative number. Registers are 0 to 65535, so it can't be
        // mistaken for a value.
        if (modbus_read_input_registers(c, first, count, regs.data()) != count) return {-errno};
        return {regs.begin(), regs.end()};
    }

    // Declared ahead of log and server, and so destroyed after both: the log's file stays open as
    // long as either could write to it.
    LogFile err;
    EventLog log{err.out};
    std::atomic<std::int64_t> now_ms{10'000};
    std::unique_ptr<ModbusServer> server;
    std::vector<modbus_t*> clients;
};

TEST_F(ModbusServerTest, ValuesStatusAndAgesOfEachUnit)
{
    // Values start at register 0 with two registers a channel, high word first: 1.25 is
    // 0x3FA00000. Statuses start at 100 and ages at 200, one register a channel.
    modbus_t* c5 = client(5);
    EXPECT_EQ(read(c5, 0, 2), (std::vector<int>{0x3FA0, 0x0000}));
    EXPECT_EQ(read(c5, 100, 1), (std::vector<int>{0}));
    EXPECT_EQ(read(c5, 200, 1), (std::vector<int>{0}));
    now_ms = 12'345;
    // Ages are in tenths of a second, rounded down: 12345 - 10000 = 2345 ms gives 23.
    EXPECT_EQ(read(c5, 200, 1), (std::vector<int>{23}));
    server->update(5, 0, ChannelImage{true, -3.5f, 3, 12'345});
    EXPECT_EQ(read(c5, 0, 2), (std::vector<int>{0xC060, 0x0000}));
    EXPECT_EQ(read(c5, 100, 1), (std::vector<int>{3}));
    EXPECT_EQ(read(c5, 200, 1), (std::vector<int>{0}));

    // Eight channels, of which the sweep read two; the others have no reading yet.
    modbus_t* c7 = client(7);
    // Channel 2 sits in registers 4 and 5, where 100.0 is 0x42C80000. Channels without a value
    // read as NaN, 0x7FC0 0.
    EXPECT_EQ(read(c7, 0, 16), (std::vector<int>{0x7FC0, 0, 0x7FC0, 0, 0x42C8, 0, 0x7FC0, 0, 0x7FC0, 0, 0x7FC0, 0,
                                                 0x7FC0, 0, 0x7FC0, 0}));
    EXPECT_EQ(read(c7, 100, 8), (std::vector<int>{1, 1, 0, 2, 1, 1, 1, 1}));
    // 2845 ms gives 28 and 4345 ms gives 43; a channel not yet read has the age 0xFFFF.
    EXPECT_EQ(read(c7, 200, 8), (std::vector<int>{0xFFFF, 0xFFFF, 28, 43, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(server->requests_served(), 10);
}

TEST_F(ModbusServerTest, ExceptionsForUnitsAndRegistersOutsideTheMap)
{
    modbus_t* c = client(9);  // no module there
    EXPECT_EQ(read(c, 0, 2), (std::vector<int>{-EMBXGTAR}));
    modbus_set_slave(c, 5);
    // Unit 5 has one channel, so its map is registers 0, 1, 100 and 200. A range that is partly
    // outside is refused whole, as 0 to 2 and 99 to 100 are.
    const struct {
        int first, count, error;
    } cases[] = {
        {2, 1, -EMBXILADD},   {0, 3, -EMBXILADD},   {99, 2, -EMBXILADD},
        {101, 1, -EMBXILADD}, {201, 1, -EMBXILADD}, {300, 1, -EMBXILADD},
    };
    for (const auto& k : cases) EXPECT_EQ(read(c, k.first, k.count), (std::vector<int>{k.error})) << k.first;
    // No holding registers, no coils, nothing to write.
    std::uint16_t regs[2];
    std::uint8_t bits[2];
    // These known functions get "illegal address", while the slave id request further down gets
    // "illegal function".
    EXPECT_EQ(modbus_read_registers(c, 0, 2, regs), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_read_bits(c, 0, 1, bits), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_write_register(c, 0, 7), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_write_registers(c, 0, 2, regs), -1);
    EXPECT_EQ(errno, EMBXILADD);
    std::uint8_t id[64];
    EXPECT_EQ(modbus_report_slave_id(c, sizeof id, id), -1);
    EXPECT_EQ(errno, EMBXILFUN);
    // A count the client side would not send; and a function that exists nowhere.
    const int raw = raw_client(server->port());
    // 126 registers is one more than a Modbus read may ask for. The reply repeats the transaction
    // number, sets the top bit of the function (0x04 becomes 0x84) and gives exception 3.
    EXPECT_EQ(exchange(raw, {0x12, 0x34, 0, 0, 0, 6, 5, 0x04, 0, 0, 0, 126}),
              (std::vector<int>{0x12, 0x34, 0, 0, 0, 3, 5, 0x84, 0x03}));
    // The body stops after the function code, yet the answer is 0x0B for the missing unit: the
    // unit is looked at first.
    EXPECT_EQ(exchange(raw, {0x12, 0x35, 0, 0, 0, 2, 9, 0x04}),
              (std::vector<int>{0x12, 0x35, 0, 0, 0, 3, 9, 0x84, 0x0B}));
    EXPECT_EQ(exchange(raw, {0x12, 0x36, 0, 0, 0, 2, 5, 0x41}),
              (std::vector<int>{0x12, 0x36, 0, 0, 0, 3, 5, 0xC1, 0x01}));
    ::close(raw);
    // The connection is still good after every exception.
    EXPECT_EQ(read(c, 0, 2), (std::vector<int>{0x3FA0, 0x0000}));
}

TEST_F(ModbusServerTest, TwoClientsAtOnceWhileTheValuesChange)
{
    modbus_t* a = client(5);
    modbus_t* b = client(7);
    std::atomic<bool> done{false};
    std::thread sweep([&] {
        for (int i = 0; !done; ++i) server->update(5, 0, ChannelImage{true, i % 2 ? 1.25f : 2.5f, 0, 10'000});
    });
    int wrong = 0;
    for (int i = 0; i < 200; ++i) {
        const std::vector<int> va = read(a, 0, 2), vb = read(b, 4, 2);
        // A read may fall on either side of an update, so 1.25 and 2.5 (0x40200000) are both
        // right.
        if (va != std::vector<int>{0x3FA0, 0} && va != std::vector<int>{0x4020, 0}) ++wrong;
        if (vb != std::vector<int>{0x42C8, 0}) ++wrong;
    }
    // The sweep loops until this is set, so it has to come before the join.
    done = true;
    sweep.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(server->requests_served(), 400);
}

TEST_F(ModbusServerTest, GarbageHalfRequestsAndDeafClientsAreDroppedAlone)
{
    modbus_t* good = client(5);

    const int garbage = raw_client(server->port());
    ASSERT_GE(garbage, 0);
    ASSERT_EQ(::send(garbage, "GET / HTTP/1.0\r\n\r\n", 18, 0), 18);
    EXPECT_TRUE(closed_by_server(garbage));
    ::close(garbage);
    EXPECT_EQ(read(good, 0, 2), (std::vector<int>{0x3FA0, 0x0000}));

    // Half a request, and the time for the rest runs out on the server's clock.
    const int half = raw_client(server->port());
    ASSERT_GE(half, 0);
    // The header announces six more bytes and one follows, so the server has 7 of 12.
    const std::uint8_t begun[] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x05};
    ASSERT_EQ(::send(half, begun, sizeof begun, 0), ssize_t(sizeof begun));
    // Good, garbage and half make three connections. The clock may move only after the third is
    // accepted, or the half request would not date from 10000.
    for (int i = 0; i < 500 && count_of(err.text(), " connected\n") < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Its bytes are taken as it is accepted, before the good client's next request is.
    EXPECT_EQ(read(good, 100, 1), (std::vector<int>{0}));
    // Exactly 300 ms is still within half_request_ms; one more millisecond is too long.
    now_ms = 10'300;
    EXPECT_EQ(read(good, 100, 1), (std::vector<int>{0}));  // not yet
    now_ms = 10'301;
    EXPECT_TRUE(closed_by_server(half));
    ::close(half);
    EXPECT_EQ(read(good, 0, 2), (std::vector<int>{0x3FA0, 0x0000}));

    // A client that asks and asks and never reads what it is told.
    const int deaf = raw_client(server->port(), 4096);
    ASSERT_GE(deaf, 0);
    // Twelve bytes ask for 16 registers, and each reply is 9 + 32 = 41 bytes, so unread replies
    // pile up faster than the requests.
    const std::uint8_t ask[] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x07, 0x04, 0x00, 0x00, 0x00, 0x10};
    bool refused = false;
    for (int i = 0; i < 2'000'000 && !refused; ++i) {
        pollfd p{deaf, POLLOUT, 0};
        if (::poll(&p, 1, 2000) <= 0) break;  // the server stopped reading: it is about to drop us
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
        // would end the test program. EAGAIN just means a full buffer, and the loop tries again.
        refused = ::send(deaf, ask, sizeof ask, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN;
    }
    EXPECT_TRUE(closed_by_server(deaf));
    ::close(deaf);
    EXPECT_EQ(read(good, 0, 2), (std::vector<int>{0x3FA0, 0x0000}));

    const std::string text = err.text();
    for (const char* line : {" dropped: not a Modbus TCP request\n", " dropped: half a request, and no more of it\n",
                             " dropped: it does not read its replies\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
}

// A connection that holds a place and asks nothing: two minutes on the server's clock.
TEST_F(ModbusServerTest, AClientSilentTooLongIsDropped)
{
    const int idle = raw_client(server->port());
    ASSERT_GE(idle, 0);
    modbus_t* asking = client(5);
    // Both connections must be accepted while the clock stands at 10000, since the idle one's
    // silence is measured from there.
    for (int i = 0; i < 500 && count_of(err.text(), " connected\n") < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    now_ms = 10'000 + 120'000;
    EXPECT_EQ(read(asking, 0, 2), (std::vector<int>{0x3FA0, 0x0000}));  // the last request counts from now
    // The idle client has now been silent for 120001 ms, the asking one for 1 ms.
    now_ms = 10'000 + 120'001;
    EXPECT_TRUE(closed_by_server(idle));
    ::close(idle);
    EXPECT_EQ(read(asking, 100, 1), (std::vector<int>{0}));
    EXPECT_EQ(count_of(err.text(), " dropped: silent for too long\n"), 1u) << err.text();
}

TEST_F(ModbusServerTest, ClientsBeyondTheBoundAreRefused)
{
    modbus_t* a = client(5);
    client(5);
    client(7);
    // The system completes the connection before the server decides, so connect succeeds and the
    // refusal shows as a close.
    const int fourth = raw_client(server->port());
    ASSERT_GE(fourth, 0);
    EXPECT_TRUE(closed_by_server(fourth));
    ::close(fourth);
    EXPECT_EQ(read(a, 0, 2), (std::vector<int>{0x3FA0, 0x0000}));
    const std::string text = err.text();
    EXPECT_NE(text.find(" refused: 3 clients already\n"), std::string::npos) << text;
    // One gone, and there is room again.
    modbus_close(a);
    // The server notices the departure on its own thread; a new client that came before that would
    // still be one too many.
    for (int i = 0; i < 100 && err.text().find(" left\n") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(read(client(5), 0, 2), (std::vector<int>{0x3FA0, 0x0000}));
}

TEST(ModbusServerStart, AnAddressInUseIsTold)
{
    LogFile err;
    EventLog log(err.out);
    ModbusOptions o;
    o.port = 0;
    ModbusServer first(o, log);
    std::string why;
    ASSERT_TRUE(first.start(why)) << why;
    // The first server stays alive to the end of the test, so this port is certainly taken when
    // the second one tries it.
    o.port = first.port();
    ModbusServer second(o, log);
    EXPECT_FALSE(second.start(why));
    EXPECT_EQ(why, "cannot listen on 127.0.0.1:" + std::to_string(o.port) + ": Address already in use");
}

}  // namespace
