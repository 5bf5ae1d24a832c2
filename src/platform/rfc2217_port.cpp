/*
 * Runs a serial line over a telnet connection to a server that sets its own line on command.
 * open_rfc2217_port() connects, and negotiate() must succeed before the caller gets the port.
 * Every byte read from the socket goes through take(), a state machine that puts line data in
 * data_ and hands telnet commands to on_option() and on_subnegotiation(). Outgoing data and
 * commands share out_, which keeps their order until a flush. While negotiating_ holds, the
 * server's answers are collected for negotiate() to check; afterwards they are dropped.
 */
#include "platform/rfc2217_port.hpp"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "platform/fd_stream.hpp"
#include "platform/tcp_port.hpp"
#include "platform/trace_port.hpp"

namespace platform {

namespace {

// Telnet (RFC 854) bytes and options we use.
constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
constexpr std::uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kComPort = 44;

// COM-PORT-OPTION commands (RFC 2217); the server answers each with the code + 100.
constexpr std::uint8_t kSetBaud = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4, kSetControl = 5;
// Used only to name what the server reports in the trace; nothing acts on them.
constexpr std::uint8_t kNotifyLineState = 6, kNotifyModemState = 7;
constexpr std::uint8_t kReply = 100;
// The server answers in order: an RTS answer that has not followed the others by then is not coming.
constexpr Nanos kRtsAnswerGrace = 100'000'000;
constexpr std::uint8_t kParityNone = 1, kOneStopBit = 1;
// All three are values of SET-CONTROL, so its answers share one code and are told apart by their
// value or their count.
constexpr std::uint8_t kNoFlowControl = 1, kRtsOn = 11, kRtsOff = 12;

// Callers pass only the four verbs 251 to 254, so the default can only be WONT.
const char* verb_name(std::uint8_t v)
{
    switch (v) {
    case kDo: return "DO";
    case kDont: return "DONT";
    case kWill: return "WILL";
    default: return "WONT";
    }
}

std::string option_name(std::uint8_t o)
{
    switch (o) {
    case kBinary: return "BINARY";
    case kEcho: return "ECHO";
    case kSuppressGoAhead: return "SUPPRESS-GO-AHEAD";
    case kComPort: return "COM-PORT-OPTION";
    default: return "option " + std::to_string(o);
    }
}

std::string command_name(std::uint8_t code)
{
    // The remainder names a command and its answer alike: 1 and 101 both give SET-BAUDRATE. An
    // unknown code is shown whole, as it came.
    switch (code % kReply) {
    case kSetBaud: return "SET-BAUDRATE";
    case kSetDataSize: return "SET-DATASIZE";
    case kSetParity: return "SET-PARITY";
    case kSetStopSize: return "SET-STOPSIZE";
    case kSetControl: return "SET-CONTROL";
    case kNotifyLineState: return "NOTIFY-LINESTATE";
    case kNotifyModemState: return "NOTIFY-MODEMSTATE";
    default: return "command " + std::to_string(code);
    }
}

// Reads the bytes as one number, high byte first: 0, 1, 194, 0 gives 1, then 450, then 115200. An
// empty value gives 0.
long value_of(const std::vector<std::uint8_t>& v)
{
    long n = 0;
    for (std::uint8_t b : v) n = (n << 8) | b;
    return n;
}

// Owns the socket. The constructor only stores its arguments; the line is not set up until
// negotiate() has returned true.
class Rfc2217Port final : public SerialPort {
public:
    Rfc2217Port(int fd, std::string where, long baud)
        : stream_(fd, FdStream::Kind::Socket, "connection closed by the server"),
          where_(std::move(where)),
          baud_(baud),
          out_(baud)
    {}
    // What is still gathered in out_ is dropped here, not flushed.
    ~Rfc2217Port() override { ::close(stream_.fd()); }

    // The option, then the rate and 8N1: false with the reason.
    bool negotiate(std::string& why);

    // Gathered, to go in one write with the rest of the command (ServerOutput).
    bool write_byte(std::uint8_t b, Nanos deadline) override
    {
        if (stream_.hung_up()) {
            clock().sleep_until(deadline);  // a line that went away is a silent one
            return false;
        }
        // A 0xFF goes out twice, or the server would take it for the start of a telnet command.
        // True means gathered, not sent: a failed send shows only at a later flush.
        out_.data(b, b == kIac);
        return true;
    }
    // Waiting bytes may be telnet commands only, so they are decoded until a data byte turns up or
    // the socket has no more.
    bool byte_waiting() override
    {
        while (data_.empty() && stream_.waiting()) take(stream_.read(clock().now()));
        return !data_.empty();
    }
    int read_byte(Nanos deadline) override
    {
        // An answer comes only after what it answers has gone.
        if (!byte_waiting() && !out_.flush(stream_, deadline)) return -1;
        // A raw byte may belong to a telnet command and yield no data, hence the loop. The
        // deadline is a fixed moment, so such traffic does not extend the wait.
        while (data_.empty()) {
            const int raw = stream_.read(deadline);
            if (raw < 0) return -1;
            take(raw);
        }
        const int b = data_.front();
        data_.pop_front();
        return b;
    }
    // Not confirmed one by one: the server acts on the commands in order with the data, and waiting
    // for each answer would add two round trips to every transaction. RTS on goes out with the
    // command's bytes; RTS off ends the send, and what was gathered goes with it.
    void set_rts(bool on) override
    {
        if (rts_offered_) queue_command(kSetControl, {on ? kRtsOn : kRtsOff});
        // Flushed even where the server does not drive RTS, as lowering it still marks the end of
        // a send.
        if (!on) out_.flush(stream_, clock().now() + kAnswerNanos);
    }
    bool drain(Nanos deadline) override { return out_.drain(stream_, deadline); }
    long baud() const override { return baud_; }
    std::string describe() const override
    {
        return "rfc2217 " + where_ + " (line rate " + std::to_string(baud_) + " set on the server)";
    }
    std::vector<std::string> open_notes() const override
    {
        std::vector<std::string> notes{"serial device server (RFC 2217): the server's line follows our rate"};
        notes.push_back(rts_offered_ ? "serial device server: RTS follows each command (SET-CONTROL)"
                                     : "serial device server: the server does not drive RTS: no RTS control");
        // A server that answers DONT BINARY is still used; the refusal is reported and does not
        // fail the open.
        if (!binary_) notes.push_back("serial device server: refused binary transmission");
        if (stream_.hung_up()) notes.push_back(stream_.hangup_reason());
        return notes;
    }

private:
    // Bounds each negotiation step, and also the sends that get no deadline from a caller: option
    // replies and the flush when RTS is lowered.
    static constexpr Nanos kAnswerNanos = Nanos(kRfc2217AnswerMs) * 1'000'000;
    // Where take() stands: in line data, after an IAC, after a verb with its option still to come,
    // inside a subnegotiation, or after an IAC inside one. It is kept between calls, so a command
    // split over several reads is picked up where it stopped.
    enum class State { Data, Iac, Option, Sub, SubIac };
    // An answer as it came: the code still has the 100 added, and the value is high byte first.
    struct Answer {
        std::uint8_t code;
        std::vector<std::uint8_t> value;
    };

    void take(int raw);
    void on_option(std::uint8_t verb, std::uint8_t option);
    void on_subnegotiation();
    bool send(std::initializer_list<std::uint8_t> bytes, Nanos deadline);
    bool send_verb(std::uint8_t verb, std::uint8_t option);
    // A COM-PORT-OPTION command into the output, after what is gathered there.
    void queue_command(std::uint8_t code, const std::vector<std::uint8_t>& value);
    // Reads until `done` holds or the deadline: what comes meanwhile is handled, data kept for later.
    template <class Done>
    bool wait_for(Done done, Nanos deadline);
    const Answer* answer(std::uint8_t code) const;
    // Quiet once the line runs, or the RTS commands of each transaction would fill the trace.
    void note(const std::string& text) const
    {
        if (negotiating_) trace_event("  rfc2217 " + text);
    }

    FdStream stream_;
    std::string where_;
    long baud_;
    ServerOutput out_;
    // Line bytes decoded but not yet read by the caller. Data that arrives during the negotiation
    // waits here too, and is served before anything newer.
    std::deque<std::uint8_t> data_;
    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    // Content of the subnegotiation being read: option, code, value, with doubled IACs already
    // undone.
    std::vector<std::uint8_t> sub_;
    std::array<bool, 256> ours_{};    // options we have asked for or agreed to
    std::array<bool, 256> theirs_{};  // options of the server we have asked for or agreed to
    bool negotiating_ = true;
    bool accepted_ = false;
    bool refused_ = false;
    // This flag and data_seen_ only choose the message when the server never answers the option.
    bool telnet_seen_ = false;
    bool data_seen_ = false;
    bool binary_ = true;
    bool rts_offered_ = false;
    std::vector<Answer> answers_;
};

// Decodes one byte from the socket. For example 255, 253, 44 goes through Iac and Option and ends
// in on_option(DO, COM-PORT-OPTION), while 255, 255 is one data byte 0xFF.
void Rfc2217Port::take(int raw)
{
    const auto b = std::uint8_t(raw);
    switch (state_) {
    case State::Data:
        if (b == kIac) {
            state_ = State::Iac;
        } else {
            data_.push_back(b);
            data_seen_ = true;
        }
        return;
    case State::Iac:
        telnet_seen_ = true;
        // Set first, so that a command of two bytes ends here; the branches for longer ones
        // override it.
        state_ = State::Data;
        if (b == kIac) {
            data_.push_back(b);
        } else if (b >= kWill && b <= kDont) {
            verb_ = b;
            state_ = State::Option;
        } else if (b == kSb) {
            sub_.clear();
            state_ = State::Sub;
        }  // NOP, GA and the other two-byte commands mean nothing to a serial line
        return;
    case State::Option:
        state_ = State::Data;
        on_option(verb_, b);
        return;
    case State::Sub:
        // Beyond 64 bytes the content is cut, but parsing goes on to the closing IAC SE, so that
        // the rest is not mistaken for line data.
        if (b == kIac) state_ = State::SubIac;
        else if (sub_.size() < 64) sub_.push_back(b);
        return;
    case State::SubIac:
        if (b == kIac) {
            if (sub_.size() < 64) sub_.push_back(b);
            state_ = State::Sub;
        } else {
            if (b == kSe) on_subnegotiation();
            state_ = State::Data;  // anything else ends a malformed one, dropped
        }
        return;
    }
}

// Replies only when an option changes or is unwanted. An agreement to something we asked for finds
// its flag already set and gets no reply, which keeps two ends from confirming each other forever.
void Rfc2217Port::on_option(std::uint8_t verb, std::uint8_t option)
{
    note(std::string("< ") + verb_name(verb) + " " + option_name(option));
    // What we agree to do differs from what the server may do: DO SUPPRESS-GO-AHEAD is answered
    // WONT, but WILL SUPPRESS-GO-AHEAD is answered DO.
    const bool ours_wanted = option == kBinary || option == kComPort;
    const bool theirs_wanted = option == kBinary || option == kSuppressGoAhead;
    switch (verb) {
    case kDo:
        // The DO that answers our offer; negotiate() waits for it, or for the DONT that sets
        // refused_.
        if (option == kComPort) accepted_ = true;
        if (!ours_wanted) send_verb(kWont, option);
        else if (!ours_[option]) {
            ours_[option] = true;
            send_verb(kWill, option);
        }
        break;
    case kDont:
        // A refusal of what we asked for needs no answer, and answering none keeps us out of loops.
        ours_[option] = false;
        if (option == kComPort) refused_ = true;
        if (option == kBinary) binary_ = false;
        break;
    case kWill:
        if (!theirs_wanted) send_verb(kDont, option);
        else if (!theirs_[option]) {
            theirs_[option] = true;
            send_verb(kDo, option);
        }
        break;
    default: theirs_[option] = false; break;
    }
}

void Rfc2217Port::on_subnegotiation()
{
    // Drops other options, codes below 100 and anything too short to hold a code, so the value
    // below starts within the buffer. For example 44, 101, 0, 0, 37, 128 is the answer to
    // SET-BAUDRATE with 9600.
    if (sub_.size() < 2 || sub_[0] != kComPort || sub_[1] < kReply) return;
    Answer a{sub_[1], {sub_.begin() + 2, sub_.end()}};
    note("< " + command_name(a.code) + " " + std::to_string(value_of(a.value)));
    // On a running line every RTS command may be answered, and storing those answers would grow
    // the list without end.
    if (negotiating_) answers_.push_back(std::move(a));
}

// Telnet's own bytes go at once, behind any data gathered before them.
bool Rfc2217Port::send(std::initializer_list<std::uint8_t> bytes, Nanos deadline)
{
    out_.control(bytes);
    return out_.flush(stream_, deadline);
}

bool Rfc2217Port::send_verb(std::uint8_t verb, std::uint8_t option)
{
    note(std::string("> ") + verb_name(verb) + " " + option_name(option));
    return send({kIac, verb, option}, clock().now() + kAnswerNanos);
}

// Frames one command without sending it. RTS on becomes 255, 250, 44, 5, 11, 255, 240.
void Rfc2217Port::queue_command(std::uint8_t code, const std::vector<std::uint8_t>& value)
{
    note("> " + command_name(code) + " " + std::to_string(value_of(value)));
    out_.control({kIac, kSb, kComPort, code});
    for (std::uint8_t b : value) {
        out_.control(b);
        // A value byte of 255 is doubled, or the server would read it as the start of the closing
        // IAC SE.
        if (b == kIac) out_.control(b);
    }
    out_.control({kIac, kSe});
}

// Tests `done` before each read, so nothing is read once it holds. When a read brings nothing the
// wait ends, with a last test for the result.
template <class Done>
bool Rfc2217Port::wait_for(Done done, Nanos deadline)
{
    while (!done()) {
        const int raw = stream_.read(deadline);
        if (raw < 0) return done();
        take(raw);
    }
    return true;
}

// The first answer to the command, or null. The pointer goes stale when answers_ grows or is
// cleared, so it must not be kept across a read.
const Rfc2217Port::Answer* Rfc2217Port::answer(std::uint8_t code) const
{
    for (const Answer& a : answers_)
        if (a.code == code + kReply) return &a;
    return nullptr;
}

// Two steps, each with its own deadline: first the server must agree to COM-PORT-OPTION, then it
// must confirm the line settings. On false the port is not usable.
bool Rfc2217Port::negotiate(std::string& why)
{
    const std::string within = " within " + std::to_string(kRfc2217AnswerMs) + " ms";
    Nanos deadline = clock().now() + kAnswerNanos;
    // Marked before the server can reply, so that on_option() takes its DO and WILL as agreement
    // and does not answer them.
    ours_[kComPort] = ours_[kBinary] = theirs_[kBinary] = true;
    note("> WILL COM-PORT-OPTION, WILL BINARY, DO BINARY");
    if (!send({kIac, kWill, kComPort, kIac, kWill, kBinary, kIac, kDo, kBinary}, deadline)) {
        why = where_ + " takes no data";
        return false;
    }
    // The result is not needed, because the two flags tell a refusal from silence.
    wait_for([&] { return accepted_ || refused_; }, deadline);
    if (refused_) {
        why = where_ + " refuses COM-PORT-OPTION (RFC 2217): its port does not take our line rate";
        return false;
    }
    if (!accepted_) {
        // Tested from the clearest sign to the weakest: a hang-up, then any telnet byte, then
        // plain data, then nothing at all.
        if (stream_.hung_up()) why = where_ + " closed the connection during the RFC 2217 negotiation";
        else if (telnet_seen_) why = where_ + " speaks telnet but did not answer COM-PORT-OPTION" + within;
        else if (data_seen_) why = where_ + " answered with data, not telnet: a raw TCP port (use tcp:)";
        else why = "no RFC 2217 answer from " + where_ + within + ": a raw TCP port? (use tcp:)";
        return false;
    }

    const auto b = std::uint32_t(baud_);
    deadline = clock().now() + kAnswerNanos;
    // The rate goes as four bytes, high byte first: 9600 is 0, 0, 37, 128. This and the five
    // commands after it are only gathered, and leave together in the flush below.
    queue_command(kSetBaud, {std::uint8_t(b >> 24), std::uint8_t(b >> 16), std::uint8_t(b >> 8), std::uint8_t(b)});
    queue_command(kSetDataSize, {8});
    queue_command(kSetParity, {kParityNone});
    queue_command(kSetStopSize, {kOneStopBit});
    queue_command(kSetControl, {kNoFlowControl});
    queue_command(kSetControl, {kRtsOn});
    if (!out_.flush(stream_, deadline)) {
        why = where_ + " takes no data";
        return false;
    }
    // Two SET-CONTROL commands were sent, flow control and then RTS, so one answer stands for the
    // first and two mean that RTS was answered as well.
    auto controls = [&] {
        int n = 0;
        for (const Answer& a : answers_) n += a.code == kSetControl + kReply;
        return n;
    };
    const auto settings = [&] {
        return answer(kSetBaud) && answer(kSetDataSize) && answer(kSetParity) && answer(kSetStopSize);
    };
    // A server that cannot drive RTS (a pty behind it) leaves that answer out, and still runs.
    wait_for([&] { return settings() && controls() >= 1; }, deadline);
    // If the other answers are complete after 300 ms, RTS has until 400 ms; if after 1950 ms, only
    // until the 2000 ms deadline.
    wait_for([&] { return controls() >= 2; }, std::min(deadline, clock().now() + kRtsAnswerGrace));
    // Only the rate and 8N1 are required; missing SET-CONTROL answers do not fail the open.
    if (!settings()) {
        why = where_ + " did not confirm " + std::to_string(baud_) + " baud 8N1" + within;
        return false;
    }
    const long got = value_of(answer(kSetBaud)->value);
    // The answer carries the value the server reports for its line, which need not be the one
    // requested.
    if (got != baud_) {
        why = where_ + " set its line to " + std::to_string(got) + " baud when asked for " + std::to_string(baud_);
        return false;
    }
    const long size = value_of(answer(kSetDataSize)->value), parity = value_of(answer(kSetParity)->value),
               stop = value_of(answer(kSetStopSize)->value);
    if (size != 8 || parity != kParityNone || stop != kOneStopBit) {
        why = where_ + " would not set 8N1 (data size " + std::to_string(size) + ", parity " + std::to_string(parity) +
              ", stop size " + std::to_string(stop) + ")";
        return false;
    }
    // An answer alone is not enough: it must say RTS on, or set_rts() will send no commands.
    for (const Answer& a : answers_)
        if (a.code == kSetControl + kReply && value_of(a.value) == kRtsOn) rts_offered_ = true;
    trace_event("  rfc2217 remote line set to " + std::to_string(baud_) + " baud 8N1, confirmed by the server");
    // From here on() answers are dropped and the trace is quiet. Line data already in data_ stays
    // for the caller.
    negotiating_ = false;
    answers_.clear();
    return true;
}

}  // namespace

std::unique_ptr<SerialPort> open_rfc2217_port(const std::string& path, long baud, std::string& why)
{
    std::string where;
    const int fd = connect_server(path, "rfc2217", where, why);
    if (fd < 0) return nullptr;
    auto port = std::make_unique<Rfc2217Port>(fd, where, baud);
    // On failure the port is destroyed on return, which closes the socket; `why` is already filled
    // in.
    if (!port->negotiate(why)) return nullptr;
    return port;
}

}  // namespace platform
