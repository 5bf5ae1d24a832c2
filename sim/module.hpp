#pragma once
// A simulated module: its configuration and its answers, read from the module's side of the wire.
// The network (network.hpp) does the framing: it matches the address, the baud rate and the
// checksum, hands the module the command without its frame, and sends the reply back framed.
//
// Extending it for a family: derive from Module, set `traits` and defaults in the factory, override
// handle() for the family's own commands and fall back on handle_general() for the shared ones;
// override configure() for the family's network-file keys (take yours, pass the rest on to
// Module::configure, which refuses what nobody knew). The virtual hooks below are the other seams.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input_calibration.hpp"
#include "platform/clock.hpp"

namespace sim {

using platform::Nanos;

constexpr Nanos kMilli = 1'000'000;

// Faults a module can be given in the network file.
struct Faults {
    bool no_reply = false;
    int garble_byte = -1;       // index of a reply byte sent wrong (flipped low bit)
    int drop_byte = -1;         // index of a reply byte left out
    bool bad_checksum = false;  // the reply's checksum is off by one (only where checksums are on)
    int truncate_after = -1;    // reply cut after so many bytes (no CR)
    bool no_cr = false;
    int nul_at = -1;             // a NUL inserted before this reply byte
    bool xoff_before = false;    // XOFF right after each reply, so the host's next command is held ...
    bool xon_after_xoff = true;  // ... until XON comes xoff_hold later (or never)
    Nanos xoff_hold = 20 * kMilli;
    bool echo = false;      // the line echoes every byte the host sends
    int silent_after = -1;  // answers this many commands, then nothing
    // Its first reply leaves this long after the command's CR instead of after the turnaround, as
    // from a module that was busy or a device server that held it: past the host's time-out, it
    // comes while the host waits for the answer to its next command. -1: never late.
    Nanos late = -1;
};
// Reply byte indexes count the framed reply: text, checksum digits, carriage return.

// Key/value settings of one module line of a network file (model=6831 address=0x05 range=0x08 ...).
using Params = std::map<std::string, std::string>;

// How a digital module lays out its data bytes ($AA6) and which outputs #AABBDD reaches.
enum class DigitalKind { none, in7_out8, relay4, in8, in16, out16 };

// What a model answers beyond configuration, name and firmware. Set by the model's factory.
struct Traits {
    std::vector<std::uint8_t> ranges;         // range codes accepted by %AANNTTCCFF; empty: any
    std::uint8_t formats = 0x07;              // data formats accepted, bit n for format n (0..3)
    int channels = 0;                         // analog inputs: 0 none, 1 (#AA), 8 (#AA, #AAN, $AA5VV, $AA6)
    bool alarm_io = false;                    // alarm, limits, DI/DO and event counter (@AA...)
    bool calibration = false;                 // zero $AA1 and span $AA0
    bool thermocouple = false;                // burn-out $AAB, cold junction $AA3 and $AA9
    DigitalKind digital = DigitalKind::none;  // FF bits 0-2 are then the fixed sub-type
};

class Module {
public:
    virtual ~Module() = default;

    std::string model = "6831";  // the model it was made as (make_module sets it)
    std::string name = "6831";   // what $AAM reports ("" = the module refuses $AAM)
    std::uint8_t address = 1;
    std::uint8_t range = 0;      // TT
    std::uint8_t baud_code = 6;  // CC (6 = 9600)
    std::uint8_t format = 0;     // FF, bit 6 = checksum
    bool init_state = false;     // INIT* grounded: answers at 00 with checksum off at 9600
    std::string firmware = "A1.0";
    Faults faults;
    Traits traits;
    Nanos busy_until = 0;  // silent while it writes its EEPROM or calibrates
    Nanos eeprom_time = 80 * kMilli;
    Nanos calibrate_time = 300 * kMilli;

    // Address digits of the command being handled: its own address, or 00 in INIT* state.
    std::uint8_t heard_as = 1;

    // --- state of the shared command groups ---
    // A fixed input value per channel in engineering units (+inf over range, -inf under range);
    // unset channels move slowly with time.
    std::array<std::optional<double>, 8> fixed_value{};
    std::uint8_t channel_mask = 0xFF;
    int alarm_mode = 0;  // 0 off, 1 momentary, 2 latching
    double high_limit = 0, low_limit = 0;
    std::uint8_t do_bits = 0;        // the two outputs (DO0 low alarm, DO1 high alarm when enabled)
    std::uint16_t counter_base = 0;  // event count at counter_since
    Nanos counter_since = 0;
    bool burnout = false;
    double cjc_offset = 0;                       // added to the cold-junction temperature, in degC
    InputCalibration input_calibration;          // taken by zero $AA1 and span $AA0 from the signal on channel 0
    std::uint16_t outputs = 0;                   // digital outputs, bit n = output n
    std::optional<std::uint16_t> input_pattern;  // fixed digital inputs; unset: one input walks

    bool checksum_on() const { return (format & 0x40) != 0; }
    bool checksum_active() const { return checksum_on() && !init_state; }
    std::uint8_t answers_at() const { return init_state ? 0 : address; }
    long line_rate() const;  // the rate it listens at (9600 in INIT* state); 0 for a bad code

    // start: the first character of the command ('$', '%', '#', '@', ...); body: what follows the two
    // address digits, without checksum or CR. The reply without checksum and CR, or nothing (silence).
    virtual std::optional<std::string> handle(char start, const std::string& body, Nanos now);

    // Applies the settings of a network-file line that the module knows; unknown keys throw
    // std::runtime_error naming the key.
    virtual void configure(const Params& params);

    // Whether %AANNTTCCFF may set this range and format (the network file checks with it too).
    virtual bool accepts(std::uint8_t tt, std::uint8_t ff) const;

    // The signal on an input channel at `now`, in the range's engineering units (+-inf out of range).
    virtual double input_value(int channel, Nanos now) const;

    // Byte-level hook for a module that speaks a protocol of its own (a loader taking binary
    // blocks): sees every byte it hears before the network assembles lines. Return true to take the
    // byte; bytes put in `send` go out as they are (no checksum, no CR added).
    virtual bool take_byte(std::uint8_t b, Nanos now, std::string& send) { return false; }

    // Applies a configuration change once its EEPROM write is over. The network calls it.
    void settle(Nanos now);
    bool change_pending() const { return pending_.has_value(); }

    // Alarm limits put back to the defaults of the present range (20 % and 70 % of its span).
    void reset_limits();

    // Digital inputs at `now`: the fixed pattern, or one input on at a time, moving every two seconds.
    std::uint16_t digital_inputs(Nanos now) const;
    int event_input(Nanos now) const;  // the single DI of an analog input module
    std::uint16_t event_count(Nanos now) const;

protected:
    // The commands all families share (configuration, name, firmware, analog data, alarms ...).
    std::optional<std::string> handle_general(char start, const std::string& body, Nanos now);
    std::string addr_hex() const;  // heard_as as two upper-case digits
    std::string refusal() const { return "?" + addr_hex(); }
    std::string ack() const { return "!" + addr_hex(); }
    void start_busy(Nanos now, Nanos length) { busy_until = now + length; }
    // A new configuration written to EEPROM: silent for eeprom_time, then it applies (settle()).
    void schedule_configuration(Nanos now, std::uint8_t address, std::uint8_t range, std::uint8_t baud_code,
                                std::uint8_t format);

    // Command groups of handle_general; each returns nothing for a command that is not its own.
    std::optional<std::string> configuration_command(char start, const std::string& body, Nanos now);
    std::optional<std::string> analog_command(char start, const std::string& body, Nanos now);
    std::optional<std::string> alarm_command(char start, const std::string& body, Nanos now);
    std::optional<std::string> digital_command(char start, const std::string& body, Nanos now);

    void update_alarm(Nanos now);  // outputs follow (or latch) the limits while the alarm is on

private:
    struct Pending {
        std::uint8_t address, range, baud_code, format;
    };
    std::optional<Pending> pending_;
};

using Factory = std::function<std::unique_ptr<Module>()>;
// Families register their models ("6841", "7800", "6838M" ...). Lookup by full model name.
void register_model(const std::string& model, Factory factory);
std::unique_ptr<Module> make_module(const std::string& model);  // null for an unknown model
std::vector<std::string> registered_models();                   // in name order

// Baud code 3..10 <-> rate 1200..115200; 0 / -1 for anything else.
long baud_rate_of(std::uint8_t code);
int baud_code_of(long rate);

}  // namespace sim
