/*
 * Wraps a serial port in a decorator that forwards its calls and logs sends, reads and RTS
 * changes. Bytes get a line each as they pass and are also gathered into a command and a reply
 * buffer, written as one TX or RX line at a carriage return or when the exchange breaks off. File,
 * buffers and first write error are one state shared by the wrappers and the free functions. A
 * trace must be running before traced() is called for a port to be recorded.
 */
#include "platform/trace_port.hpp"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/printable.hpp"

namespace platform {

namespace {

struct Trace {
    std::FILE* file = nullptr;
    Nanos start = 0;
    std::string tx;     // bytes of the command being sent
    std::string rx;     // bytes of the reply being received
    std::string error;  // why the first write failed; nothing is written after it
};

Trace& trace()
{
    static Trace t;
    return t;
}

void write_line(std::string_view text)
{
    Trace& t = trace();
    if (!t.file || !t.error.empty()) return;
    // Nanoseconds cut down to whole microseconds: 1,234,567 elapsed is written as 1234.
    const long long us = (long long)((clock().now() - t.start) / 1000);
    // Cleared so that an older errno is not taken for this write's; if it stays 0, EIO stands in.
    errno = 0;
    // Line buffered: a line that did not reach the file fails here, not at the close.
    if (std::fprintf(t.file, "[%12lld us] %.*s\n", us, int(text.size()), text.data()) < 0 || std::ferror(t.file))
        t.error = std::strerror(errno ? errno : EIO);
}

void flush_tx()
{
    Trace& t = trace();
    if (t.tx.empty()) return;
    write_line("TX " + printable(t.tx));
    t.tx.clear();
}

void flush_rx(const char* why = nullptr)
{
    Trace& t = trace();
    if (t.rx.empty()) return;
    std::string line = "RX " + printable(t.rx);
    if (why) line += std::string("  (") + why + ")";
    write_line(line);
    t.rx.clear();
}

// 0x41 with ">" gives "> 41 'A'", 0x0D gives "> 0D". The longest label used, 22 characters, needs
// 30 bytes with a printable byte and the terminator, so a longer one needs a larger buf.
std::string byte_text(const char* dir, std::uint8_t b)
{
    char buf[32];
    if (b >= 0x20 && b < 0x7F) std::snprintf(buf, sizeof buf, "%s %02X '%c'", dir, b, char(b));
    else std::snprintf(buf, sizeof buf, "%s %02X", dir, b);
    return buf;
}

class TracePort final : public SerialPort {
public:
    explicit TracePort(std::unique_ptr<SerialPort> inner) : inner_(std::move(inner)) {}
    ~TracePort() override
    {
        flush_tx();
        flush_rx("line closed");
    }

    bool write_byte(std::uint8_t b, Nanos deadline) override
    {
        // Bytes still held are a reply that got no CR; writing them now keeps them ahead of the
        // new command.
        flush_rx("no CR before the next send");
        const bool ok = inner_->write_byte(b, deadline);
        if (!ok) {
            flush_tx();
            write_line(byte_text("> timed out, not sent:", b));
            return false;
        }
        write_line(byte_text(">", b));
        trace().tx.push_back(char(b));
        if (b == '\r') flush_tx();
        return true;
    }

    bool byte_waiting() override { return inner_->byte_waiting(); }
    bool gone() const override { return inner_->gone(); }
    std::string gone_reason() const override { return inner_->gone_reason(); }

    int read_byte(Nanos deadline) override
    {
        const int b = inner_->read_byte(deadline);
        if (b < 0) {
            flush_rx("timed out");
            write_line("< timed out");
            return b;
        }
        // A command sent without a CR gets its TX line here, before the first byte of its reply.
        flush_tx();
        write_line(byte_text("<", std::uint8_t(b)));
        trace().rx.push_back(char(b));
        if (b == '\r') flush_rx();
        return b;
    }

    void set_rts(bool on) override
    {
        inner_->set_rts(on);
        flush_tx();
        write_line(on ? "RTS on" : "RTS off");
    }

    bool drain(Nanos deadline) override
    {
        const bool ok = inner_->drain(deadline);
        if (!ok) {
            flush_tx();
            write_line("transmitter did not drain in time");
        }
        return ok;
    }

    long baud() const override { return inner_->baud(); }
    std::string describe() const override { return inner_->describe(); }
    std::vector<std::string> open_notes() const override { return inner_->open_notes(); }

private:
    std::unique_ptr<SerialPort> inner_;
};

}  // namespace

bool set_trace_file(const std::string& path)
{
    Trace& t = trace();
    if (t.file) {
        flush_tx();
        flush_rx();
        write_line("trace closed");
        std::fclose(t.file);
        t.file = nullptr;
    }
    // An old error left in place would make write_line drop every line of the new trace.
    t.tx.clear();
    t.rx.clear();
    t.error.clear();
    if (path.empty()) return true;
    // Written in place, not renamed in: a failed run is when the trace is wanted most.
    t.file = std::fopen(path.c_str(), "w");
    if (!t.file) {
        t.error = std::strerror(errno);
        return false;
    }
    std::setvbuf(t.file, nullptr, _IOLBF, 0);  // a crash still leaves every line written
    t.start = clock().now();
    write_line("trace started");
    // The first line also tests that the file takes data; the error stays for trace_error().
    if (!t.error.empty()) {
        std::fclose(t.file);
        t.file = nullptr;
        return false;
    }
    return true;
}

const std::string& trace_error() { return trace().error; }

bool tracing() { return trace().file != nullptr; }

void trace_event(std::string_view text)
{
    if (!tracing()) return;
    flush_tx();
    flush_rx();
    write_line(text);
}

std::unique_ptr<SerialPort> traced(std::unique_ptr<SerialPort> port)
{
    if (!port || !tracing()) return port;
    return std::make_unique<TracePort>(std::move(port));
}

}  // namespace platform
