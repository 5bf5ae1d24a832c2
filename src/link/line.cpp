#include "link/line.hpp"

#include <algorithm>
#include <memory>
#include <string_view>

#include "model/timing.hpp"
#include "platform/printable.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"
#include "platform/trace_port.hpp"

LinkState Link;

namespace {

constexpr std::uint8_t kXon = 0x11;
constexpr std::uint8_t kXoff = 0x13;
constexpr std::uint8_t kEchoProbe = 0xAA;
constexpr int kEchoTries = 5;
// Bytes dropped at open before the line counts as one that never stops receiving.
constexpr long kOpenFlushLimit = 65536;
// A stale reply can hold many bytes in a buffered port; this many are dropped before one send at most.
constexpr int kStrayLimit = 4096;
// Bytes found waiting before a command are the sign of a reply that came after its time-out (a
// module that was busy, a device server that held it): taken in, its rest would answer the command
// and every reply after it would be one behind. They are dropped until the line has been quiet for
// kQuietChars character times, for at most the wire time of kSettleChars characters (two of the
// longest replies); a line that never goes quiet then gets the command all the same.
constexpr long kQuietChars = 3;
constexpr long kSettleChars = 2 * 82;
// Bytes one reply line may take, NULs included, before it counts as no reply.
constexpr long kLineByteLimit = 1024;
// The transmitter must be empty within this much beyond the wire time of what was sent.
constexpr platform::Nanos kDrainMargin = 1'000'000'000;

// Within one command every XON wait shares one deadline, set at the first XOFF: a far end that
// keeps toggling XOFF and XON holds the whole command one time-out at most, not one per byte.
bool InCommand = false;
platform::Nanos CommandXonDeadline = -1;

struct CommandFlowPhase {
    CommandFlowPhase() { InCommand = true, CommandXonDeadline = -1; }
    ~CommandFlowPhase() { InCommand = false, CommandXonDeadline = -1; }
};

std::string com_name(int port) { return "COM" + std::to_string(port + 1); }

// Waits for XON after an XOFF, dropping whatever else arrives; false at the deadline.
bool wait_for_xon(platform::Nanos deadline)
{
    // A line that keeps sending must not hold us past the deadline either.
    while (platform::clock().now() < deadline) {
        const int c = Link.Port->read_byte(deadline);
        if (c < 0) return false;
        if (c == kXon) return true;
    }
    return false;
}

// Holds the send after an XOFF until XON; one deadline for the whole flow-control phase, set at
// its first XOFF. False at the deadline.
bool hold_for_xon(platform::Nanos& xon_deadline)
{
    if (xon_deadline < 0) xon_deadline = wait_deadline(Link.TimeoutCount);
    return wait_for_xon(xon_deadline);
}

// A line that went away: where it was, so that it can be opened again, and when to try next.
struct LostLine {
    bool lost = false;
    int port = -1;
    long baud = 0;
    platform::Nanos next_try = 0;
};
LostLine Lost;
LineNotice Notice;
// A device that is still away is looked for this often, not on every command.
constexpr platform::Nanos kReopenInterval = 1'000'000'000;

int open_line_now(int port, long baud, int parity, int data_bits, int stop_bits);

void tell(const std::string& why)
{
    if (Notice) Notice(Lost.port, why);
}

// Before a command: a port that said it is gone is closed (its settings put back, its lock let go);
// a lost line is opened again when a try is due. False while there is no line.
bool line_ready()
{
    const platform::Nanos now = platform::clock().now();
    if (Link.Port && Link.Port->gone()) {
        const std::string why = Link.Port->gone_reason();
        Lost = LostLine{true, Link.PortIndex, Link.Port->baud(), now};
        platform::trace_event(com_name(Lost.port) + " is gone: " + why);
        close_line();
        Link.LastOpenError = why;
    }
    if (Link.Port || !Lost.lost) return Link.Port != nullptr;
    if (now < Lost.next_try) return false;
    Lost.next_try = now + kReopenInterval;
    {
        const ScopedTimeout echo_test(kStartTimeoutCount);  // not the long count of a slow command
        if (open_line_now(Lost.port, Lost.baud, 0, 8, 1)) {
            Lost.lost = false;
            tell("");
            return true;
        }
    }
    tell(Link.LastOpenError);
    return false;
}

}  // namespace

void set_line_notice(LineNotice notice) { Notice = std::move(notice); }

bool line_is_lost() { return Lost.lost; }

int open_line_8n1_or_keep_trying(int port, long baud)
{
    if (open_line_8n1(port, baud)) return 1;
    if (port < 0 || port > 3) return 0;
    Lost = LostLine{true, port, baud, platform::clock().now() + kReopenInterval};
    tell(Link.LastOpenError);
    return 0;
}

int open_line(int port, long baud, int parity, int data_bits, int stop_bits)
{
    // An open asked for replaces the line that was lost.
    if (Lost.lost) {
        tell("");
        Lost = LostLine{};
    }
    return open_line_now(port, baud, parity, data_bits, stop_bits);
}

namespace {

int open_line_now(int port, long baud, int parity, int data_bits, int stop_bits)
{
    close_line();
    Link.LastOpenError.clear();
    if (port < 0 || port > 3) {
        Link.LastOpenError = "no such port (COM1 to COM4 only)";
        return 0;
    }
    const std::string name = com_name(port);
    auto refuse = [&](std::string why) {
        Link.LastOpenError = why;
        platform::trace_event("open " + name + " failed: " + why);
        return 0;
    };
    // COM3 and COM4 have fixed places in ComPaths, as they had fixed port addresses.
    const std::string& path = Link.ComPaths[std::size_t(port)];
    if (path.empty()) return refuse("no device set for " + name);
    if (baud <= 0 || baud > 115200) return refuse("baud rate " + std::to_string(baud) + " not supported");
    if (parity != 0 || data_bits != 8 || stop_bits != 1)
        return refuse("only 8 data bits, no parity, 1 stop bit are supported");

    std::string why;
    auto p = platform::open_port(path, baud, why);
    if (!p) return refuse(platform::printable(path) + ": " + (why.empty() ? std::string("cannot be opened") : why));
    Link.Port = platform::traced(std::move(p));
    Link.PortIndex = port;
    platform::trace_event("open " + name + " (" + platform::printable(path) + "): " + Link.Port->describe() + ", 8N1");
    for (const std::string& note : Link.Port->open_notes()) platform::trace_event("  " + note);

    // Whatever the line held before the open is stale; a line that never stops sending is no line.
    long dropped = 0;
    while (Link.Port->byte_waiting()) {
        if (++dropped > kOpenFlushLimit) {
            close_line();
            return refuse(platform::printable(path) + ": the line never stops receiving");
        }
        Link.Port->read_byte(platform::clock().now());
    }

    Link.Port->set_rts(true);
    Link.LinkTimedOut = 0;
    Link.LineEchoes = 0;
    for (int i = 0; i < kEchoTries; ++i) {
        send_byte_raw(kEchoProbe);
        const std::uint8_t c = receive_byte();
        if (!Link.LinkTimedOut && c == kEchoProbe) {
            Link.LineEchoes = 1;
            platform::trace_event("the line echoes what is sent");
            break;
        }
    }
    return 1;
}

}  // namespace

int open_line_8n1(int port, long baud) { return open_line(port, baud, 0, 8, 1); }

void close_line()
{
    if (!Link.Port) return;
    Link.Port.reset();
    platform::trace_event("close " + com_name(Link.PortIndex));
    Link.PortIndex = -1;
}

bool line_is_open() { return Link.Port != nullptr; }

void set_pre_chars(const std::string& text) { Link.PreChars = text.substr(0, kPreCharsLimit); }

void reset_link_state()
{
    close_line();
    Link = LinkState{};
    Lost = LostLine{};
    Notice = {};
}

int send_byte_raw(std::uint8_t b)
{
    Link.LinkTimedOut = 0;
    if (!Link.Port) {
        Link.LinkTimedOut = 1;
        return 0;
    }
    // A waiting byte is consumed; only XOFF means anything. A buffered port may hold a whole stale
    // reply where a UART held one byte, so all of it goes.
    // One XON wait covers the whole flow-control phase, however many XOFFs come: of this byte, or
    // of the whole command while one is being sent.
    platform::Nanos own_deadline = -1;
    platform::Nanos& xon_deadline = InCommand ? CommandXonDeadline : own_deadline;
    for (int n = 0; n < kStrayLimit && Link.Port->byte_waiting(); ++n) {
        const int c = Link.Port->read_byte(platform::clock().now());
        if (c == kXoff && !hold_for_xon(xon_deadline)) {
            Link.LinkTimedOut = 1;
            return 0;
        }
    }
    if (!Link.Port->write_byte(b, wait_deadline(Link.TimeoutCount))) {
        Link.LinkTimedOut = 1;
        return 0;
    }
    return 1;
}

int send_byte(std::uint8_t b)
{
    const int sent = send_byte_raw(b);
    if (Link.LineEchoes) receive_byte();  // the echo, whether it came or not
    return sent;
}

std::uint8_t receive_byte()
{
    Link.LinkTimedOut = 0;
    if (!Link.Port) {
        Link.LinkTimedOut = 1;
        return 0;
    }
    const int c = Link.Port->read_byte(wait_deadline(Link.TimeoutCount));
    if (c < 0) {
        Link.LinkTimedOut = 1;
        return 0;
    }
    return std::uint8_t(c);
}

int receive_line(char* buffer)
{
    int i = 0;
    for (long received = 0;; ++received) {
        if (received >= kLineByteLimit) {
            // NULs are not counted into the line: a line of endless NULs would never end
            buffer[i] = '\0';
            Link.LinkTimedOut = 1;
            return 0;
        }
        const std::uint8_t c = receive_byte();
        buffer[i] = char(c);
        if (Link.LinkTimedOut) {
            buffer[i] = '\0';  // what came stays readable as a string
            return 0;
        }
        if (c == '\r' || i >= 80) {
            buffer[i] = '\0';
            return 1;
        }
        if (c != 0) ++i;
    }
}

namespace {

bool send_all(std::string_view bytes)
{
    for (char ch : bytes)
        if (!send_byte(std::uint8_t(ch))) return false;
    return true;
}

// Before a command: nothing to do on a clean line; bytes waiting are dropped until the line is
// quiet (kQuietChars, kSettleChars), an XOFF among them honoured. False when XON never came.
bool settle_line()
{
    if (!Link.Port->byte_waiting()) return true;
    platform::trace_event("bytes waiting before a send: dropped until the line is quiet");
    const long baud = Link.Port->baud();
    const platform::Nanos quiet = platform::wire_time(kQuietChars, baud);
    const platform::Nanos limit = platform::clock().now() + platform::wire_time(kSettleChars, baud);
    for (;;) {
        const platform::Nanos now = platform::clock().now();
        if (now >= limit) return true;
        const int c = Link.Port->read_byte(std::min(now + quiet, limit));
        if (c < 0) return true;
        if (c == kXoff && !hold_for_xon(CommandXonDeadline)) {
            Link.LinkTimedOut = 1;
            return false;
        }
    }
}

// The pre-defined characters and the bytes with RTS raised around them, the transmitter drained
// before RTS drops. Every way out lowers RTS: a byte that fails must not hold a half-duplex bus
// for every other station.
int send_with_rts(std::string_view pre, std::string_view bytes)
{
    const CommandFlowPhase flow;
    // Settled before RTS rises: a converter turned to send would cut off a module still talking.
    if (!settle_line()) return 0;
    Link.Port->set_rts(true);
    bool sent = send_all(pre) && send_all(bytes);
    if (sent) {
        const long count = long(pre.size() + bytes.size());
        const platform::Nanos bound = platform::wire_time(count, Link.Port->baud()) + kDrainMargin;
        sent = Link.Port->drain(platform::clock().now() + bound);
    }
    Link.Port->set_rts(false);
    if (!sent) Link.LinkTimedOut = 1;
    return sent ? 1 : 0;
}

}  // namespace

int send_command(const char* text)
{
    if (!line_ready()) {
        // A lost line costs a command the time a silent one does, so that screens that poll
        // without end wait between their tries.
        if (Lost.lost) platform::clock().sleep_until(wait_deadline(Link.TimeoutCount));
        Link.LinkTimedOut = 1;
        return 0;
    }
    // Up to and including the first CR; what follows it is not sent.
    std::size_t n = 0;
    while (text[n] != '\0' && text[n] != '\r') ++n;
    if (text[n] == '\r') ++n;
    return send_with_rts(Link.PreChars, std::string_view(text, n));
}

int send_raw_bytes(const std::uint8_t* bytes, std::size_t count)
{
    if (!line_ready()) {
        Link.LinkTimedOut = 1;
        return 0;
    }
    return send_with_rts({}, std::string_view(reinterpret_cast<const char*>(bytes), count));
}
