#pragma once
// Everything one transaction needs and leaves behind, kept together for the one line: the open port,
// the outer count of every bounded wait, the checksum flag, the result code, the pre-defined
// characters, the device paths of COM1..COM4 and what the last byte operation and the last open
// found. Only the link layer writes it, but for the paths, which the command line names; the layers
// above set a value for their commands with ScopedTimeout / ScopedChecksum and read the results.
#include <array>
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
    int PortIndex = -1;                     // 0..3 (COM1..COM4) while open, -1 closed
    int TimeoutCount = kStartTimeoutCount;  // outer count of every bounded wait
    int UseChecksum = 0;
    int CommStatus = CommOk;
    std::string PreChars;  // sent before every command, at most 8 characters
    int LinkTimedOut = 0;  // the last byte operation timed out
    int LineEchoes = 0;    // the last open found a line that echoes what is sent
    // COM1..COM4 name device paths: /dev/ttyS0..3 until the command line names others.
    std::array<std::string, 4> ComPaths{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
    std::string LastOpenError;  // why the last open_line failed (busy, absent, refused)

    bool operator==(const LinkState&) const = default;
};

extern LinkState Link;

// Closes the line and puts every link value and setting back to its start value, the device paths of
// COM1..COM4 and the reason of the last failed open among them.
void reset_link_state();

// One link value for the commands of one scope; the value before it comes back when the scope ends.
template <int LinkState::*Field>
class ScopedLinkValue {
public:
    explicit ScopedLinkValue(int value) : saved_(Link.*Field) { Link.*Field = value; }
    ~ScopedLinkValue() { Link.*Field = saved_; }
    ScopedLinkValue(const ScopedLinkValue&) = delete;
    ScopedLinkValue& operator=(const ScopedLinkValue&) = delete;

private:
    int saved_;
};

// The wait count of a command sequence.
using ScopedTimeout = ScopedLinkValue<&LinkState::TimeoutCount>;
// The checksum flag of a screen that talks to one module.
using ScopedChecksum = ScopedLinkValue<&LinkState::UseChecksum>;
