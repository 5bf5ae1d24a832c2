/*
 * Carries a serial line over a plain TCP connection, and holds the connecting and output code that
 * the RFC 2217 port uses too. connect_server() turns a path into a connected socket. Written bytes
 * gather in ServerOutput until a flush, which also reckons when the server's line will have sent
 * them; drain() waits for that moment, so that a reply is not timed too early.
 */
#include "platform/tcp_port.hpp"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fd_stream.hpp"
#include "platform/port_paths.hpp"
#include "platform/printable.hpp"

namespace platform {

namespace {

class TcpPort final : public SerialPort {
public:
    TcpPort(int fd, std::string where, long baud)
        : stream_(fd, FdStream::Kind::Socket, "connection closed by the server"),
          where_(std::move(where)),
          baud_(baud),
          out_(baud)
    {}
    ~TcpPort() override { ::close(stream_.fd()); }

    bool write_byte(std::uint8_t b, Nanos deadline) override
    {
        if (stream_.hung_up()) {
            clock().sleep_until(deadline);  // a line that went away is a silent one
            return false;
        }
        // True means gathered, not sent; a failed send shows only at a later flush.
        out_.data(b);
        return true;
    }
    bool byte_waiting() override { return stream_.waiting(); }
    int read_byte(Nanos deadline) override
    {
        // An answer comes only after what it answers has gone.
        if (!stream_.waiting() && !out_.flush(stream_, deadline)) return -1;
        return stream_.read(deadline);
    }
    bool gone() const override { return stream_.hung_up(); }
    std::string gone_reason() const override { return stream_.hangup_reason(); }
    // No RTS to drive; lowering it ends a send, so what was gathered goes.
    void set_rts(bool on) override
    {
        if (!on) out_.flush(stream_, clock().now() + kFlushNanos);
    }
    // The kernel sends the bytes in microseconds, but the server's UART needs their byte times at the
    // line rate: the reply's time-out must not start before the command has left the server, or a
    // server that holds received bytes for a while (ser2net's chardelay) loses every longer reply.
    bool drain(Nanos deadline) override { return out_.drain(stream_, deadline); }
    long baud() const override { return baud_; }
    std::string describe() const override { return "tcp " + where_ + " (line rate set by the server)"; }
    std::vector<std::string> open_notes() const override
    {
        std::vector<std::string> notes{"serial device server: no RTS control",
                                       "serial device server: the server sets the line rate"};
        if (stream_.hung_up()) notes.push_back(stream_.hangup_reason());
        return notes;
    }

private:
    // Bounds the flush in set_rts(), which gets no deadline from its caller.
    static constexpr Nanos kFlushNanos = 1'000'000'000;

    FdStream stream_;
    std::string where_;
    long baud_;
    ServerOutput out_;
};

}  // namespace

void ServerOutput::data(std::uint8_t b, bool escaped)
{
    pending_.push_back(b);
    // Two bytes on the socket but one on the line, so pending_data_ counts it once.
    if (escaped) pending_.push_back(b);
    ++pending_data_;
}

void ServerOutput::control(std::initializer_list<std::uint8_t> bytes)
{
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

bool ServerOutput::flush(FdStream& stream, Nanos deadline)
{
    // Nothing gathered counts as success, whatever the state of the stream.
    if (pending_.empty()) return true;
    const bool sent = stream.write(pending_.data(), pending_.size(), deadline);
    // New bytes queue behind those the server is still sending: 8 bytes flushed with 3 byte times
    // left to run make the line free 11 byte times from now. After an idle spell the count starts
    // from now.
    if (sent) line_free_at_ = std::max(line_free_at_, clock().now()) + Nanos(pending_data_) * byte_time_;
    // Cleared after a failed write too, so that the remains of one command never go out in front
    // of the next.
    pending_.clear();
    pending_data_ = 0;
    return sent;
}

bool ServerOutput::drain(FdStream& stream, Nanos deadline)
{
    constexpr Nanos kPerQueuedByte = 20'000;
    if (!flush(stream, deadline)) return false;
    // SIOCOUTQNSD counts the bytes not yet sent, leaving out those sent but not acknowledged, so a
    // late acknowledgement does not hold this up.
    if (stream.hung_up() || !wait_queue_empty(stream.fd(), SIOCOUTQNSD, kPerQueuedByte, deadline)) return false;
    // The line would finish too late, so the deadline is waited out and the send reported as
    // incomplete.
    if (line_free_at_ > deadline) {
        clock().sleep_until(deadline);
        return false;
    }
    clock().sleep_until(line_free_at_);
    return true;
}

namespace {

// One address, within the deadline: the connected socket, or -1 with errno (ETIMEDOUT at the deadline).
int connect_one(const addrinfo* ai, Nanos deadline)
{
    // Non-blocking, so that connect() returns at once and the wait below can keep to the deadline.
    const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) return -1;
    int err = 0;
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
        err = errno;
        if (err == EINPROGRESS) {
            if (wait_fd(fd, POLLOUT, deadline) == 0) {
                err = ETIMEDOUT;
            } else {
                socklen_t len = sizeof err;
                // A writable socket only means that the attempt is over; SO_ERROR tells whether it
                // succeeded, with 0 for connected.
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
            }
        }
    }
    if (err != 0) {
        ::close(fd);
        // Set again after the close, which may have changed errno; the caller reads the reason
        // from it.
        errno = err;
        return -1;
    }
    const int one = 1;
    // Output is already gathered into whole writes, so a small one should leave at once and not
    // wait for an earlier acknowledgement.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

}  // namespace

int connect_server(const std::string& path, const std::string& scheme, std::string& where, std::string& why)
{
    std::string host;
    int port = 0;
    if (!parse_server_path(path, scheme, host, port, why)) return -1;
    // Only messages use the printable form; the lookup takes the host as given. A host with a
    // colon is an IPv6 address and gets brackets, as in [::1]:4000.
    const std::string shown_host = printable(host);
    where = (host.find(':') != std::string::npos ? "[" + shown_host + "]" : shown_host) + ":" + std::to_string(port);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int gai = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (gai != 0) {
        why = "unknown host " + shown_host + " (" + gai_strerror(gai) + ")";
        return -1;
    }
    // One deadline for all addresses together, counted from the end of the name lookup.
    const Nanos deadline = clock().now() + Nanos(kTcpConnectSeconds) * 1'000'000'000;
    int fd = -1;
    int err = 0;
    for (const addrinfo* ai = found; ai && fd < 0; ai = ai->ai_next) {
        fd = connect_one(ai, deadline);
        if (fd < 0) err = errno;
        // A time-out normally means the shared deadline is used up, leaving no time for further
        // addresses. Other errors move on to the next one.
        if (err == ETIMEDOUT) break;
    }
    freeaddrinfo(found);
    // The message gives the error of the last address tried.
    if (fd < 0) {
        if (err == ECONNREFUSED) why = "connection refused by " + where;
        else if (err == ETIMEDOUT)
            why = "no answer from " + where + " within " + std::to_string(kTcpConnectSeconds) + " s";
        else why = "cannot connect to " + where + ": " + std::strerror(err);
    }
    return fd;
}

std::unique_ptr<SerialPort> open_tcp_port(const std::string& path, long baud, std::string& why)
{
    std::string where;
    const int fd = connect_server(path, "tcp", where, why);
    if (fd < 0) return nullptr;
    // The rate is not sent to the server; it only serves to reckon line times.
    return std::make_unique<TcpPort>(fd, where, baud);
}

}  // namespace platform
