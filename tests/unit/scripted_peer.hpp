#pragma once
// A far end for line tests: answers each command (at its CR) with scripted bursts of bytes, can echo,
// answer only at one rate, and records every byte it was sent with its time and the RTS state.
#include <deque>
#include <string>
#include <vector>

#include "platform/line_peer.hpp"
#include "platform/sim_port.hpp"

namespace linktest {

using platform::Nanos;
constexpr Nanos kMs = 1'000'000;

// Bytes that start `gap` after the previous burst ended (the first: after the command's CR arrived),
// one byte time apart at the line's rate.
struct Burst {
    Nanos gap;
    std::string bytes;
};
using Answer = std::vector<Burst>;

inline Answer reply(std::string text, Nanos turnaround = kMs) { return {{turnaround, text + "\r"}}; }
inline Answer raw(std::string bytes, Nanos turnaround = kMs) { return {{turnaround, std::move(bytes)}}; }
inline Answer silence() { return {}; }

struct HostByte {
    Nanos at;
    std::uint8_t byte;
    bool rts;
};

class ScriptedPeer final : public platform::LinePeer {
public:
    bool echo = false;
    long only_baud = 0;          // answer only at this rate; 0: any
    std::deque<Answer> answers;  // one per command; none left: silent

    std::vector<HostByte> received;     // every byte since forget()
    std::vector<std::string> commands;  // completed lines, CR included
    std::vector<Nanos> command_end;     // when each command's CR arrived
    std::vector<std::pair<Nanos, bool>> rts_events;
    bool rts = false;

    void reset()
    {
        forget();
        echo = false;
        only_baud = 0;
        answers.clear();
        rts = false;
    }
    void forget()
    {
        received.clear();
        commands.clear();
        command_end.clear();
        rts_events.clear();
        line_.clear();
    }
    std::string wire() const
    {
        std::string s;
        for (const auto& h : received) s.push_back(char(h.byte));
        return s;
    }

    void host_byte(std::uint8_t b, Nanos at, long baud, std::vector<platform::TimedByte>& out) override
    {
        received.push_back({at, b, rts});
        if (echo) out.push_back({at, b});
        line_.push_back(char(b));
        if (b != '\r') return;
        commands.push_back(line_);
        command_end.push_back(at);
        line_.clear();
        if (answers.empty()) return;
        Answer a = std::move(answers.front());
        answers.pop_front();
        if (only_baud && baud != only_baud) return;
        const Nanos byte_time = platform::wire_time(1, baud);
        Nanos t = at;
        for (const Burst& burst : a) {
            t += burst.gap;
            for (char c : burst.bytes) {
                t += byte_time;
                out.push_back({t, std::uint8_t(c)});
            }
        }
    }

    void rts_changed(bool on, Nanos at) override
    {
        rts = on;
        rts_events.push_back({at, on});
    }

private:
    std::string line_;
};

}  // namespace linktest
