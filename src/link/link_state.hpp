#pragma once
// Everything one transaction needs and leaves behind, kept together for the one line: the open port,
// the outer count of every bounded wait, the checksum flag, the result code, the pre-defined
// characters and what the last byte operation and the last open found. Only the link layer writes
// it; the layers above set a value for their commands with ScopedTimeout / ScopedChecksum and read
// the results.
#include <memory>
#include <string>

#include "platform/serial_port.hpp"

// CommStatus values: 0 success, 1 no reply, 3 wrong length or form (a "?" refusal included).
enum CommStatusValue : int { CommOk = 0, CommNoReply = 1, CommBadReply = 3 };

constexpr int kStartTimeoutCount = 2;

struct LinkState {
    // The line itself: owned here so that closing it and resetting the rest are one step. Only the
    // line driver (line.cpp) touches the port; everyone else goes through its operations.
    std::unique_ptr<platform::SerialPort> Port;
    int PortIndex = -1;  // 0..3 (COM1..COM4) while open, -1 closed
    int TimeoutCount = kStartTimeoutCount;  // outer count of every bounded wait
    int UseChecksum = 0;
    int CommStatus = CommOk;
    std::string PreChars;  // sent before every command, at most 8 characters
    int LinkTimedOut = 0;  // the last byte operation timed out
    int LineEchoes = 0;    // the last open found a line that echoes what is sent

    bool operator==(const LinkState&) const = default;
};

extern LinkState Link;

// Closes the line and puts every link value and setting back to its start value: the state, the
// device paths of COM1..COM4 and the reason of the last failed open.
void reset_link_state();

// The wait count for the commands of one scope; the count before it comes back when the scope ends.
class ScopedTimeout {
public:
    explicit ScopedTimeout(int count) : saved_(Link.TimeoutCount) { Link.TimeoutCount = count; }
    ~ScopedTimeout() { Link.TimeoutCount = saved_; }
    ScopedTimeout(const ScopedTimeout&) = delete;
    ScopedTimeout& operator=(const ScopedTimeout&) = delete;

private:
    int saved_;
};

// The checksum flag for the commands of one scope (a screen that talks to one module).
class ScopedChecksum {
public:
    explicit ScopedChecksum(int flag) : saved_(Link.UseChecksum) { Link.UseChecksum = flag; }
    ~ScopedChecksum() { Link.UseChecksum = saved_; }
    ScopedChecksum(const ScopedChecksum&) = delete;
    ScopedChecksum& operator=(const ScopedChecksum&) = delete;

private:
    int saved_;
};
