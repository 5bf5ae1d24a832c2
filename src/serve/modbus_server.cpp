/*
 * Serves channel readings over Modbus TCP from a thread of its own. start() opens the listener and
 * a wake pipe, then starts the thread, which polls them together with the clients, cuts what
 * arrives into whole requests and answers from the unit images. add_unit() and update() change
 * those images under the mutex that answer() holds while reading them. A dropped client stays
 * listed with fd -1 until the poll round ends. stop() wakes and joins the thread before closing
 * what it uses.
 */
#include "serve/modbus_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::int64_t steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// IPv6 addresses are bracketed to keep their colons apart from the port's, as in [::1]:502. The
// name is "?" when the peer cannot be asked.
std::string peer_name(int fd)
{
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return "?";
    char host[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        ::inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
        port = ntohs(v4->sin_port);
        return std::string(host) + ":" + std::to_string(port);
    }
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
    return "[" + std::string(host) + "]:" + std::to_string(ntohs(v6->sin6_port));
}

struct Client {
    int fd = -1;
    std::string name;
    std::uint8_t buf[MODBUS_TCP_MAX_ADU_LENGTH] = {};
    std::size_t have = 0;
    std::int64_t begun_ms = 0;  // when the request in `buf` began
    std::int64_t last_ms = 0;   // the last request
};

}  // namespace

// While the thread runs, ctx and map are its own; lock covers units alone, and served is atomic
// because requests_served() reads it without the lock.
struct ModbusServer::State {
    ModbusOptions opt;
    EventLog& log;
    Clock now;
    modbus_t* ctx = nullptr;
    modbus_mapping_t* map = nullptr;
    int listener = -1;
    int bound_port = 0;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::atomic<long> served{0};

    std::mutex lock;  // units
    std::array<UnitImage, 256> units{};

    State(ModbusOptions o, EventLog& l, Clock c) : opt(std::move(o)), log(l), now(c ? std::move(c) : steady_ms) {}

    // Marks the entry with fd -1 instead of erasing it, so the callers' indexes and references
    // stay good until run() clears the list. A null why closes without a log line.
    void drop(Client& c, const char* why)
    {
        if (why) log.line("Modbus client " + c.name + " dropped: " + why);
        ::close(c.fd);
        c.fd = -1;
    }

    // One whole request; false when the client is to go.
    bool answer(Client& c, int length)
    {
        const std::uint8_t* req = c.buf;
        const int unit = req[6];
        const int function = req[7];
        // All clients share one libmodbus context, so it is pointed at this client's socket before
        // any reply.
        modbus_set_socket(ctx, c.fd);
        int rc = 0;
        {
            // Keeps update() out during the copy, so both halves of a float come from the same
            // reading.
            const std::lock_guard<std::mutex> hold(lock);
            const UnitImage& u = units[std::size_t(unit)];
            if (!u.present) {
                rc = modbus_reply_exception(ctx, req, MODBUS_EXCEPTION_GATEWAY_TARGET);
            } else if (function == MODBUS_FC_READ_INPUT_REGISTERS) {
                // 7 header bytes, a function code, a 2-byte address and a 2-byte count make 12. On
                // false, take() drops the client.
                if (length != 12) return false;  // this function's request has one size
                const int first = req[8] << 8 | req[9];
                const int count = req[10] << 8 | req[11];
                const bool counted = count >= 1 && count <= MODBUS_MAX_READ_REGISTERS;
                if (counted && !registers_in_map(u.channels, first, count)) {
                    rc = modbus_reply_exception(ctx, req, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
                } else {
                    const std::int64_t t = now();
                    for (int i = 0; counted && i < count; ++i)
                        map->tab_input_registers[first + i] = register_value(u, first + i, t);
                    rc = modbus_reply(ctx, req, length, map);  // a count out of 1..125 is its exception
                }
            } else if (function == MODBUS_FC_REPORT_SLAVE_ID || function > MODBUS_FC_WRITE_AND_READ_REGISTERS) {
                rc = modbus_reply_exception(ctx, req, MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
            } else {
                // Coils, discrete inputs, holding registers and every write: nothing of them is mapped.
                rc = modbus_reply(ctx, req, length, map);
            }
        }
        // The socket does not block, so a client that leaves its replies unread makes the send
        // fail instead of holding up the thread and the lock.
        if (rc < 0) {
            drop(c, errno == EAGAIN || errno == EWOULDBLOCK || errno == EMBBADDATA ? "it does not read its replies"
                                                                                   : std::strerror(errno));
            return false;
        }
        served.fetch_add(1, std::memory_order_relaxed);
        return true;
    }

    // What a client sent: each whole request answered in turn.
    void take(Client& c)
    {
        for (;;) {
            // There is always room: the longest request accepted is 6 + 254 = 260 bytes, the size
            // of buf, and whole requests are removed before the next recv. A recv of zero bytes
            // would return 0 and pass for a client leaving.
            const ssize_t n = ::recv(c.fd, c.buf + c.have, sizeof c.buf - c.have, MSG_DONTWAIT);
            if (n == 0) {
                log.line("Modbus client " + c.name + " left");
                drop(c, nullptr);
                return;
            }
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) drop(c, std::strerror(errno));
                return;
            }
            const std::int64_t t = now();
            // Later pieces do not move this time, so a request sent in dribbles still runs into
            // half_request_ms.
            if (c.have == 0) c.begun_ms = t;
            c.have += std::size_t(n);
            for (;;) {
                const int length = request_length(c.buf, c.have);
                if (length < 0) {
                    drop(c, "not a Modbus TCP request");
                    return;
                }
                if (length == 0) break;
                if (!answer(c, length)) {
                    if (c.fd >= 0) drop(c, "a malformed request");
                    return;
                }
                c.last_ms = t;
                // With 20 bytes held and a request of 12, the 8 left over move to the front as the
                // start of the next one.
                std::memmove(c.buf, c.buf + length, c.have - std::size_t(length));
                c.have -= std::size_t(length);
                c.begun_ms = t;
            }
        }
    }

    void run()
    {
        std::vector<Client> clients;
        std::vector<pollfd> fds;
        for (;;) {
            // Client i sits at fds[i + 2], behind the pipe and the listener. The 100 ms limit on
            // the poll lets the timeouts below run even when nothing arrives.
            fds.assign({{wake[0], POLLIN, 0}, {listener, POLLIN, 0}});
            for (auto& c : clients) fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) return;
            if (fds[0].revents) break;
            for (std::size_t i = 0; i < clients.size(); ++i)
                if (fds[i + 2].revents) take(clients[i]);
            // Accepted after the loop above, since new clients have no entry in this round's fds.
            if (fds[1].revents & POLLIN) accept_clients(clients);
            const std::int64_t t = now();
            for (auto& c : clients) {
                if (c.fd < 0) continue;
                if (c.have > 0 && t - c.begun_ms > opt.half_request_ms) drop(c, "half a request, and no more of it");
                else if (c.have == 0 && t - c.last_ms > opt.idle_ms) drop(c, "silent for too long");
            }
            std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
        }
        for (auto& c : clients) drop(c, nullptr);
    }

    void accept_clients(std::vector<Client>& clients)
    {
        for (;;) {
            // The listener is non-blocking, so this fails and ends the loop once no connection is
            // waiting.
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            Client c;
            c.fd = fd;
            c.name = peer_name(fd);
            c.last_ms = c.begun_ms = now();
            // Clients dropped in this round are still listed, so only open descriptors count.
            std::size_t open = 0;
            for (auto& o : clients) open += o.fd >= 0;
            if (open >= std::size_t(opt.max_clients)) {
                log.line("Modbus client " + c.name + " refused: " + std::to_string(opt.max_clients) +
                         " clients already");
                ::close(fd);
                continue;
            }
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            log.line("Modbus client " + c.name + " connected");
            clients.push_back(c);
            take(clients.back());  // what it sent with its connection is taken now
        }
    }
};

ModbusServer::ModbusServer(ModbusOptions options, EventLog& log, Clock now)
    : s_(std::make_unique<State>(std::move(options), log, std::move(now)))
{}

ModbusServer::~ModbusServer()
{
    stop();
    if (s_->map) modbus_mapping_free(s_->map);
}

bool ModbusServer::start(std::string& why)
{
    const std::string port = std::to_string(s_->opt.port);
    s_->ctx = modbus_new_tcp_pi(s_->opt.host.c_str(), port.c_str());
    // Only input registers get space, 0 to 207; the other tables are empty, so modbus_reply
    // answers requests for them with an exception.
    s_->map = modbus_mapping_new_start_address(0, 0, 0, 0, 0, 0, 0, kAgeRegisters + kMapChannels);
    if (!s_->ctx || !s_->map) {
        why = "cannot set up the Modbus server";
        return false;
    }
    s_->listener = modbus_tcp_pi_listen(s_->ctx, 16);
    if (s_->listener < 0) {
        why = "cannot listen on " + s_->opt.host + ":" + port + ": " + modbus_strerror(errno);
        modbus_free(s_->ctx);
        s_->ctx = nullptr;
        return false;
    }
    ::fcntl(s_->listener, F_SETFL, ::fcntl(s_->listener, F_GETFL) | O_NONBLOCK);
    ::fcntl(s_->listener, F_SETFD, FD_CLOEXEC);
    // The port is read back from the socket, because port 0 lets the system choose one.
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    ::getsockname(s_->listener, reinterpret_cast<sockaddr*>(&a), &len);
    s_->bound_port = ntohs(a.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&a)->sin6_port
                                                   : reinterpret_cast<sockaddr_in*>(&a)->sin_port);
    if (::pipe2(s_->wake, O_CLOEXEC) != 0) {
        why = std::string("cannot start the Modbus server: ") + std::strerror(errno);
        return false;
    }
    // Started last: the thread uses the listener, the map and the pipe without a lock.
    s_->thread = std::thread([this] { s_->run(); });
    return true;
}

int ModbusServer::port() const { return s_->bound_port; }

// Adding an address again forgets its readings. Only the low 8 bits count, so 300 lands on unit
// 44.
void ModbusServer::add_unit(int address, int channels)
{
    const std::lock_guard<std::mutex> hold(s_->lock);
    UnitImage& u = s_->units[std::size_t(address & 0xFF)];
    u = UnitImage{};
    u.present = true;
    u.channels = channels < 1 ? 1 : channels > kMapChannels ? kMapChannels : channels;
}

// Does not mark the unit present: until add_unit() is called, requests for it get the gateway
// exception, and that call clears what was stored here.
void ModbusServer::update(int address, int channel, const ChannelImage& value)
{
    if (channel < 0 || channel >= kMapChannels) return;
    const std::lock_guard<std::mutex> hold(s_->lock);
    s_->units[std::size_t(address & 0xFF)].channel[std::size_t(channel)] = value;
}

// The join comes before the closes because the thread still polls these descriptors. A repeated
// call, as from the destructor, finds nothing left to do.
void ModbusServer::stop()
{
    if (s_->thread.joinable()) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(s_->wake[1], &c, 1);
        s_->thread.join();
    }
    for (int& fd : s_->wake)
        if (fd >= 0) ::close(std::exchange(fd, -1));
    if (s_->listener >= 0) ::close(std::exchange(s_->listener, -1));
    if (s_->ctx) {
        modbus_free(s_->ctx);
        s_->ctx = nullptr;
    }
}

long ModbusServer::requests_served() const { return s_->served.load(); }
