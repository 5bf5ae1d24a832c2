#pragma once
// The simulated RS-485 network: the modules on one line, as the host's serial port sees them.
//
// Each module listens at its own rate (9600 in INIT* state) and hears only the bytes the host sends at
// that rate; bytes at another rate are garbage to it and break any command it was taking in. A start
// character ($ % # @ &) begins a command, a carriage return ends it. The module answers when the two
// address digits are its address (00 in INIT* state), the checksum is right where its checksum is on
// (a command without one is ignored, as real modules do), and it is not busy writing its EEPROM.
// The reply gets its checksum where the module's is on, then CR, and leaves after a turnaround at ten
// bit times per byte. Two replies to one command collide: the host gets the bytes of both ANDed, as
// on a wire whose zero bits win.
#include <memory>
#include <string>
#include <vector>

#include "module.hpp"
#include "platform/line_peer.hpp"

namespace sim {

// Two upper-case hex digits of the sum of the characters, modulo 256.
std::string checksum_digits(const std::string& text);

class Network : public platform::LinePeer {
public:
    Nanos turnaround = 1'500'000;  // from the end of the CR to the start of the reply

    // False, with the reason, when the module would share the wire address of another one: two
    // modules at one address, two in INIT* state, or one in INIT* state beside one at address 00.
    bool add(std::unique_ptr<Module> module, std::string& why);

    void host_byte(std::uint8_t b, Nanos at, long baud, std::vector<platform::TimedByte>& out) override;

    std::size_t size() const { return slots_.size(); }
    Module& module(std::size_t i) { return *slots_[i].module; }
    const Module& module(std::size_t i) const { return *slots_[i].module; }
    Module* find(std::uint8_t address);  // the module configured at an address, or null

private:
    struct Slot {
        std::unique_ptr<Module> module;
        std::string line;       // the command it is taking in
        int answered = 0;       // replies sent, for the silence fault
        bool was_late = false;  // its one late reply has gone
    };
    std::string complete(Slot& slot, Nanos at);  // the framed reply to a full line, or ""
    void send(const std::string& bytes, Nanos earliest, Nanos byte_time, std::vector<platform::TimedByte>& out);

    std::vector<Slot> slots_;
    Nanos line_free_at_ = 0;  // when the last byte towards the host has arrived
};

}  // namespace sim
