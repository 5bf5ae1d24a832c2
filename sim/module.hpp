#pragma once
// A simulated module: its configuration and its answers, read from the module's side of the wire.
// The network (network.hpp) does the framing: it matches the address, the baud rate and the
// checksum, hands the module the command without its frame, and sends the reply back framed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.hpp"

namespace sim {

using platform::Nanos;

// Faults a module can be given in the network file.
struct Faults {
    bool no_reply = false;
    int garble_byte = -1;         // index of a reply byte sent wrong (flipped low bit)
    int drop_byte = -1;           // index of a reply byte left out
    bool bad_checksum = false;
    int truncate_after = -1;      // reply cut after so many bytes (no CR)
    bool no_cr = false;
    int nul_at = -1;              // a NUL inserted before this reply byte
    bool xoff_before = false;     // XOFF before the reply ...
    bool xon_after_xoff = true;   // ... and XON after it (or not)
    bool echo = false;            // the line echoes every byte the host sends
    int silent_after = -1;        // answers this many commands, then nothing
};

// Key/value settings of one module line of a network file (model=6831 address=0x05 range=0x08 ...).
using Params = std::map<std::string, std::string>;

class Module {
public:
    virtual ~Module() = default;

    std::string name = "6831";     // what $AAM reports ("" = the module does not answer it)
    std::uint8_t address = 1;
    std::uint8_t range = 0;        // TT
    std::uint8_t baud_code = 6;    // CC (6 = 9600)
    std::uint8_t format = 0;       // FF, bit 6 = checksum
    bool init_state = false;       // INIT* grounded: answers at 00 with checksum off at 9600
    std::string firmware = "A1.0";
    Faults faults;
    Nanos busy_until = 0;          // silent while it writes its EEPROM

    bool checksum_on() const { return (format & 0x40) != 0; }

    // start: the first character of the command ('$', '%', '#', '@', ...); body: what follows the two
    // address digits, without checksum or CR. The reply without checksum and CR, or nothing.
    virtual std::optional<std::string> handle(char start, const std::string& body, Nanos now);

    // Applies the settings of a network-file line that the module knows; unknown keys are an error.
    virtual void configure(const Params& params);

protected:
    // The commands all families share (configuration, name, firmware, analog data, alarms ...).
    std::optional<std::string> handle_general(char start, const std::string& body, Nanos now);
    std::string addr_hex() const;  // own address as two upper-case digits
    std::string refusal() const { return "?" + addr_hex(); }
};

using Factory = std::function<std::unique_ptr<Module>()>;
// Families register their models ("6841", "7800", "6838M" ...). Lookup by full model name.
void register_model(const std::string& model, Factory factory);
std::unique_ptr<Module> make_module(const std::string& model);  // null for an unknown model

}  // namespace sim
