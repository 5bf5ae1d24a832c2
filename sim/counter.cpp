// The 6890 and 6890D counter/frequency modules: two inputs that count pulses (range 0x50), measure a
// frequency (0x51) or a speed (0x52), alarms on the counts, input filter and trigger levels, and on
// the 6890D a display. A 6890 has no display and stays silent to the display commands.
#include <algorithm>
#include <cmath>
#include <memory>

#include "family_fields.hpp"
#include "module.hpp"

namespace sim {
namespace {

using namespace fields;

// The answer to one of the module's own commands: not ours (the shared set answers), or its reply,
// which may be silence.
struct Own {
    bool mine = false;
    std::optional<std::string> reply;
};

class CounterModule final : public Module {
public:
    CounterModule()
    {
        range = 0x50;
        traits.ranges = {0x50, 0x51, 0x52};
        traits.formats = 0x01;  // format bit 2 is the frequency gate
    }

    // The counters have no timer of their own: each command first brings them up to `now`, so that
    // replies and changes start from current counts. A "$" command that dollar() does not claim
    // goes on to the shared set; "#" and "@" commands are answered here in full.
    std::optional<std::string> handle(char start, const std::string& body, Nanos now) override
    {
        advance(now);
        if (start == '#') return data(body, now);
        if (start == '$') {
            Own own = dollar(body, now);
            if (own.mine) return own.reply;
        }
        if (start == '@') return at(body, now);
        return handle_general(start, body, now);
    }

    void configure(const Params& params) override
    {
        // The settings are taken from a copy because `params` is const; the copy goes to
        // Module::configure() at the end.
        Params p = params;
        long u;
        double d;
        bool b;
        for (int n = 0; n < 2; ++n) {
            const std::string k = std::to_string(n);
            if (take_integer(p, ("count" + k).c_str(), 0, 0xFFFFFFFFL, u)) count_[n] = double(u);
            if (take_real(p, ("rate" + k).c_str(), d)) rate_[n] = d;
            if (take_on_off(p, ("running" + k).c_str(), b)) running_[n] = b;
            if (take_integer(p, ("max" + k).c_str(), 0, 0xFFFFFFFFL, u)) max_[n] = std::uint32_t(u);
            if (take_integer(p, ("preset" + k).c_str(), 0, 0xFFFFFFFFL, u)) preset_[n] = std::uint32_t(u);
            if (take_integer(p, ("limit" + k).c_str(), 0, 0xFFFFFFFFL, u)) limit_[n] = std::uint32_t(u);
            if (take_real(p, ("freq" + k).c_str(), d)) freq_[n] = d;
        }
        if (take_real(p, "rpm", d)) rpm_ = d;
        if (take_on_off(p, "wobble", b)) wobble_ = b;
        // In the level, pulse, trigger and width pairs, index 0 is the high side and index 1 the
        // low side.
        if (take_real(p, "level_high", d)) level_[0] = d;
        if (take_real(p, "level_low", d)) level_[1] = d;
        if (take_integer(p, "pulse_high", 0, 0xFFFFFFFFL, u)) pulse_[0] = std::uint32_t(u);
        if (take_integer(p, "pulse_low", 0, 0xFFFFFFFFL, u)) pulse_[1] = std::uint32_t(u);
        // The same key has two forms: a mode for the 6890D, and for the 6890 a number from 0 to 3
        // with one enable bit per counter.
        if (has_display()) {
            take_alarm_mode(p, "alarm", alarm_mode_);
        } else if (take_integer(p, "alarm", 0, 3, u)) {
            alarm_flags_ = int(u);
        }
        if (take_real(p, "trigger_high", d)) trigger_[0] = tenths(d);
        if (take_real(p, "trigger_low", d)) trigger_[1] = tenths(d);
        if (take_integer(p, "width_high", 2, 65535, u)) width_[0] = std::uint32_t(u);
        if (take_integer(p, "width_low", 2, 65535, u)) width_[1] = std::uint32_t(u);
        if (take_on_off(p, "gate", b)) gate_ = b;
        if (take_on_off(p, "filter", b)) filter_ = b;
        std::string v;
        if (take(p, "signal", v)) {
            if (v == "ttl") signal_ = 0;
            else if (v == "photo") signal_ = 1;
            else bad_setting("signal", v);
        }
        if (take_integer(p, "display", 0, 2, u)) led_ = int(u);
        if (take_integer(p, "do", 0, 3, u)) manual_do_ = int(u);
        Module::configure(p);
    }

private:
    bool has_display() const { return model == "6890D"; }
    bool counter_mode() const { return range == 0x50; }
    std::string ok(const std::string& data = "") const { return ack() + data; }
    // Volts become whole tenths, 2.4 giving 24. The limit of 99 keeps the value within the two
    // digits of the trigger reply, so 12 V is held as 9.9 V.
    static int tenths(double v) { return std::clamp(int(std::lround(v * 10)), 0, 99); }

    // Whether the input's pulses get through: on the TTL input they must cross both trigger levels, and
    // with the filter on each high and low part must last at least its minimum width.
    bool pulses_pass() const
    {
        // Levels are in volts and triggers in tenths, hence the factor of ten. With the defaults,
        // 50 is above 24 and 0 is below 8, so pulses pass. The small tolerance keeps a level that
        // sits exactly on its trigger from failing through rounding.
        if (signal_ == 0 && (level_[0] * 10 < trigger_[0] - 1e-9 || level_[1] * 10 > trigger_[1] + 1e-9)) return false;
        return !filter_ || (pulse_[0] >= width_[0] && pulse_[1] >= width_[1]);
    }

    // Pulses arrive at their rates while a counter runs; past its maximum it starts again at its preset.
    void advance(Nanos now)
    {
        // Zero means that no command has come yet: the first one sets the starting time and adds
        // no pulses.
        if (last_ == 0) last_ = now;
        const double dt = double(now - last_) / double(kSecond);
        // Moved forward before the early return below, so time spent in another range or with
        // blocked pulses is not counted afterwards.
        last_ = now;
        if (!counter_mode() || dt <= 0 || !pulses_pass()) return;
        for (int n = 0; n < 2; ++n) {
            if (!running_[n]) continue;
            count_[n] += rate_[n] * dt;
            const double top = double(max_[n]);
            if (count_[n] > top) {
                // The number of values from preset to maximum, both included. With preset 3 and
                // maximum 9 it is 7, and a count of 12 becomes 5: 10 starts again at 3, 11 is 4,
                // 12 is 5. A preset above the maximum leaves no span, and the count goes to the
                // preset itself.
                const double span = top + 1 - double(preset_[n]);
                count_[n] = span > 0 ? double(preset_[n]) + std::fmod(count_[n] - top - 1, span) : double(preset_[n]);
            }
        }
        const int cond = alarm_condition();
        // Bits are added to the latch and stay until a command clears them, even when the count
        // has wrapped below the limit.
        if (has_display() && alarm_mode_ == 2) latched_ |= cond;
    }

    // Cuts the fraction off for display and comparison, while count_ keeps it. Without that, a
    // slow rate polled often would lose its part pulses and not advance.
    std::uint32_t counts(int n) const { return std::uint32_t(count_[n]); }

    // The two models use the limits differently: the 6890D compares counter 0 with both of them,
    // the 6890 compares each counter with its own. Reaching the limit is enough.
    int alarm_condition() const
    {
        int bits = 0;
        if (has_display()) {
            if (counts(0) >= limit_[0]) bits |= 1;  // high alarm
            if (counts(0) >= limit_[1]) bits |= 2;  // high-high alarm
        } else {
            for (int n = 0; n < 2; ++n)
                if (counts(n) >= limit_[n]) bits |= 1 << n;
        }
        return bits;
    }

    // On the 6890D the alarm mode decides for both outputs at once: manual when off, otherwise
    // alarms. On the 6890 each enabled alarm takes over its own output and the other stays manual:
    // with flags 1, manual value 3 and no alarm the result is 2.
    int outputs() const
    {
        if (has_display()) {
            if (alarm_mode_ == 0) return manual_do_;
            return alarm_mode_ == 2 ? latched_ | alarm_condition() : alarm_condition();
        }
        const int cond = alarm_condition();
        return (manual_do_ & ~alarm_flags_) | (cond & alarm_flags_);
    }

    std::optional<std::string> data(const std::string& body, Nanos now)
    {
        if (body.size() != 1 || (body[0] != '0' && body[0] != '1')) return refusal();
        const int n = body[0] - '0';
        std::uint32_t v = 0;
        // Varies frequency and speed by up to one percent; adding `n` shifts the phase so that the
        // two inputs do not move together.
        const double wobble = wobble_ ? 1 + 0.01 * std::sin(double(now) / double(kSecond) * 0.9 + n) : 1;
        // Blocked pulses make frequency and speed read 0, whereas a count holds its last value.
        const double passed = pulses_pass() ? 1 : 0;
        if (range == 0x50) {
            v = counts(n);
        } else if (range == 0x51) {
            // Pulses counted over the gate time (format bit 2: 1 s, else 0.1 s), scaled to Hz.
            const double gate = (format & 0x04) ? 1.0 : 0.1;
            // Only whole pulses within the gate count, which sets the resolution. Without wobble,
            // 1234 Hz gives 123 pulses in 0.1 s and reads 1230; a gate of 1 s reads 1234. The tiny
            // addition keeps a product that rounding left just short of a whole number from losing
            // a pulse.
            v = std::uint32_t(std::floor(freq_[n] * wobble * passed * gate + 1e-9) / gate);
        } else if (range == 0x52) {
            // Speed is measured on input 0 and capped at 65535; input 1 reads 0.
            v = n == 0 ? std::uint32_t(std::min(65535.0, std::round(rpm_ * wobble * passed))) : 0;
        }
        return ">" + hex(v, 8);
    }

    // For commands that change a stored setting: the module is busy for the EEPROM time
    // afterwards. Starting, clearing, the manual outputs and the display value answer with ok()
    // and cause no busy time.
    std::optional<std::string> written(Nanos now)
    {
        start_busy(now, eeprom_time);
        return ok();
    }

    Own mine(std::optional<std::string> reply) const { return Own{true, std::move(reply)}; }
    Own refused() const { return Own{true, refusal()}; }

    // The counter's own "$" commands.
    Own dollar(const std::string& b, Nanos now)
    {
        if (b.empty()) return {};
        const char c = b[0];
        // -1 when no input number follows the letter. Commands 5, 6 and 3 are then left to the
        // shared set, which can have its own meaning for the same letter.
        const int n = b.size() >= 2 && (b[1] == '0' || b[1] == '1') ? b[1] - '0' : -1;
        std::uint32_t u;
        switch (c) {
        case '5':
            if (n < 0) return {};
            if (b.size() == 2) return mine(ok(std::to_string(int(running_[n]))));
            if (b.size() == 3 && (b[2] == '0' || b[2] == '1')) {
                running_[n] = b[2] == '1';
                return mine(ok());
            }
            return refused();
        case '6':
            if (n < 0) return {};
            if (b.size() != 2) return refused();
            // Clearing loads the preset, which need not be zero. A preset written with "@P0" or
            // "@P1" takes effect here or at the next wrap.
            count_[n] = preset_[n];
            return mine(ok());
        case '3':
            if (n < 0) return {};
            if (b.size() == 2) return mine(ok(hex(max_[n], 8)));
            if (b.size() == 10 && parse_hex(b, 2, 8, u)) {
                max_[n] = u;
                return mine(written(now));
            }
            return refused();
        case '1':
        case '0': {
            // Without H or L these letters are not the trigger and width commands, and the shared
            // set gets them.
            if (b.size() < 2 || (b[1] != 'H' && b[1] != 'L')) return {};
            const int lvl = b[1] == 'H' ? 0 : 1;
            if (c == '1') {
                if (b.size() == 2)
                    return mine(ok(std::to_string(trigger_[lvl] / 10) + std::to_string(trigger_[lvl] % 10)));
                if (b.size() == 4 && parse_digits(b, 2, 2, u)) {
                    trigger_[lvl] = int(u);
                    return mine(written(now));
                }
                return refused();
            }
            if (b.size() == 2) {
                char t[8];
                std::snprintf(t, sizeof t, "%05u", unsigned(width_[lvl]));
                return mine(ok(t));
            }
            // Five decimal digits with leading zeros, the same form as the reply above, so the
            // shortest width is sent as "00002".
            if (b.size() == 7 && parse_digits(b, 2, 5, u) && u >= 2 && u <= 65535) {
                width_[lvl] = u;
                return mine(written(now));
            }
            return refused();
        }
        case 'A': return digit_setting(b, gate_, 1, now);
        case '4': return digit_setting(b, filter_, 1, now);
        case 'B': return digit_setting(b, signal_, 1, now);
        case '8':
            if (!has_display()) return mine(std::nullopt);  // no display: no answer at all
            return digit_setting(b, led_, 2, now);
        case '9': {
            if (!has_display()) return mine(std::nullopt);
            if (b.size() != 7) return refused();
            int points = 0;
            for (std::size_t i = 1; i < 7; ++i) {
                if (b[i] == '.') ++points;
                else if (!is_digit(b[i])) return refused();
            }
            // Six characters with exactly one point leave five digits, as in "12.345".
            if (points != 1) return refused();
            led_value_ = b.substr(1);
            return mine(ok());
        }
        default: return {};
        }
    }

    // The letter alone reads the setting and one digit up to `highest` writes it through the
    // reference. Anything else is refused, not passed on to the shared set.
    Own digit_setting(const std::string& b, int& value, int highest, Nanos now)
    {
        if (b.size() == 1) return mine(ok(std::to_string(value)));
        if (b.size() == 2 && is_digit(b[1]) && b[1] - '0' <= highest) {
            value = b[1] - '0';
            return mine(written(now));
        }
        return refused();
    }

    // Has no way back to the shared set: whatever matches nothing here ends in a refusal. That
    // includes the alarm commands of the other model.
    std::optional<std::string> at(const std::string& b, Nanos now)
    {
        std::uint32_t u;
        if (b == "RP") return ok(hex(limit_[0], 8));
        if (b == "RA") return ok(hex(limit_[1], 8));
        if (b == "G0" || b == "G1") return ok(hex(preset_[b[1] - '0'], 8));
        if (b.size() == 10 && (b.compare(0, 2, "PA") == 0 || b.compare(0, 2, "SA") == 0) && parse_hex(b, 2, 8, u)) {
            // PA writes limit 0 and SA limit 1: high and high-high on the 6890D, counter 0 and
            // counter 1 on the 6890.
            limit_[b[0] == 'P' ? 0 : 1] = u;
            return written(now);
        }
        if (b.size() == 10 && (b.compare(0, 2, "P0") == 0 || b.compare(0, 2, "P1") == 0) && parse_hex(b, 2, 8, u)) {
            // Kept for the next count clear: a running count goes on.
            preset_[b[1] - '0'] = u;
            return written(now);
        }
        if (b == "DI") {
            const int state = has_display() ? alarm_mode_ : alarm_flags_;
            // One digit for the alarm state, two hex digits for the outputs and a fixed "00". A
            // 6890D in momentary mode with just the high limit reached sends "10100" after the
            // acknowledgement.
            return ok(std::to_string(state) + hex(std::uint32_t(outputs()), 2) + hex(0, 2));
        }
        if (b.size() == 4 && b.compare(0, 3, "DO0") == 0 && b[3] >= '0' && b[3] <= '3') {
            // Kept even while alarms drive the outputs; it shows once outputs() falls back to the
            // manual value.
            manual_do_ = b[3] - '0';
            return ok();
        }
        if (has_display()) {
            if (b == "EAL" || b == "EAM") {
                alarm_mode_ = b[2] == 'L' ? 2 : 1;
                // A latch left over from latching mode would otherwise return when that mode is
                // chosen again.
                if (alarm_mode_ == 1) latched_ = 0;
                return written(now);
            }
            if (b == "DA") {
                alarm_mode_ = 0;
                latched_ = 0;
                return written(now);
            }
            if (b == "CA") {
                // Clears the memory alone: an alarm whose limit is still reached stays visible,
                // because outputs() adds the present condition.
                latched_ = 0;
                return ok();
            }
        } else if (b.size() == 3 && (b[0] == 'E' || b[0] == 'D') && b[1] == 'A' && (b[2] == '0' || b[2] == '1')) {
            // The 6890 enables each alarm by itself: "EA1" sets bit 1 and "DA1" clears it, leaving
            // the other counter's bit alone.
            const int bit = 1 << (b[2] - '0');
            alarm_flags_ = b[0] == 'E' ? alarm_flags_ | bit : alarm_flags_ & ~bit;
            return written(now);
        }
        return refusal();
    }

    double count_[2] = {0, 0};
    double rate_[2] = {12.5, 3};
    bool running_[2] = {true, false};
    std::uint32_t max_[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    std::uint32_t preset_[2] = {0, 0};
    std::uint32_t limit_[2] = {100000, 200000};
    double freq_[2] = {1000, 50};
    double rpm_ = 1500;
    bool wobble_ = true;
    double level_[2] = {5.0, 0.0};           // the TTL input's high and low voltage
    std::uint32_t pulse_[2] = {1000, 1000};  // how long each pulse is high and low, in microseconds
    int alarm_flags_ = 0;                    // 6890: alarm enable per counter
    int alarm_mode_ = 0;                     // 6890D: 0 off, 1 momentary, 2 latching
    int latched_ = 0;
    int manual_do_ = 0;
    int trigger_[2] = {24, 8};  // tenths of a volt
    std::uint32_t width_[2] = {10, 10};
    int gate_ = 1;
    int filter_ = 0;
    int signal_ = 0;
    int led_ = 0;
    std::string led_value_ = "0.0000";
    Nanos last_ = 0;
};

// The constructor of the one static object enters both models at program start. They share a
// class, and has_display() tells them apart by the model name.
struct Registrar {
    Registrar()
    {
        register_model("6890", [] { return std::make_unique<CounterModule>(); });
        register_model("6890D", [] { return std::make_unique<CounterModule>(); });
    }
} registrar;

}  // namespace
}  // namespace sim
