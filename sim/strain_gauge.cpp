// The 6836 strain-gauge module: one bridge input, an excitation output of 0 to 10 V, four digital
// outputs of which DO0 and DO1 are the low and high alarm outputs, and its calibration commands.
#include <algorithm>
#include <cmath>
#include <memory>

#include "family_fields.hpp"
#include "module.hpp"
#include "ranges.hpp"

namespace sim {
namespace {

using namespace fields;

class StrainGauge final : public Module {
public:
    StrainGauge()
    {
        traits.ranges = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
        traits.formats = 0x0F;
        traits.channels = 1;
        traits.alarm_io = true;     // the shared alarm, limit and latch commands
        traits.calibration = true;  // zero $AA1 and span $AA0
        range = 0x01;
        reset_limits();
    }

    std::optional<std::string> handle(char start, const std::string& body, Nanos now) override
    {
        if (start == '@') {
            if (auto r = outputs_command(body, now)) return r;
        }
        if (start == '$' && !body.empty()) {
            if (auto r = excitation_command(body, now)) return r;
        }
        return handle_general(start, body, now);
    }

    void configure(const Params& params) override
    {
        Params p = params;
        double d;
        if (take_real(p, "output", d)) output_ = std::clamp(d, 0.0, 10.0);
        long u;
        if (take_integer(p, "do", 0, 15, u)) {
            do_bits = std::uint8_t(u & 3);
            upper_do_ = int(u >> 2);
        }
        Module::configure(p);
    }

private:
    std::string ok(const std::string& data = "") const { return ack() + data; }

    int all_outputs() const { return (upper_do_ << 2) | (do_bits & 3); }

    // Its own status and output commands; the rest of "@" is the shared alarm set.
    std::optional<std::string> outputs_command(const std::string& b, Nanos now)
    {
        if (b == "DI") {
            update_alarm(now);
            return ok(std::to_string(alarm_mode) + hex(std::uint32_t(all_outputs()), 2) + "00");
        }
        if (b.size() >= 2 && b.compare(0, 2, "DO") == 0) {
            if (b.size() != 4 || (b[2] != '0' && b[2] != '1') || b[3] < '0' || b[3] > '3') return refusal();
            const int v = b[3] - '0';
            if (b[2] == '1') {
                upper_do_ = v;
                return ok();
            }
            if (alarm_mode != 0) return refusal();  // DO0 and DO1 belong to the alarm
            do_bits = std::uint8_t(v);
            return ok();
        }
        return std::nullopt;
    }

    // The excitation output: read, set, trim, the two calibration points and the start-up value.
    std::optional<std::string> excitation_command(const std::string& b, Nanos now)
    {
        double v;
        std::uint32_t u;
        switch (b[0]) {
        case '6':
            if (b.size() != 1) return std::nullopt;
            return ok(signed_field(output_, 2, 3));
        case '7':
            if (b.size() != 8 || !parse_signed_field(b, 1, v) || b[4] != '.' || v < -10 || v > 10) return refusal();
            output_ = std::clamp(v, 0.0, 10.0);
            start_busy(now, eeprom_time);
            return ok();
        case 'E':
            if (b.size() != 3 || !parse_hex(b, 1, 2, u)) return refusal();
            output_ = std::clamp(output_ + double(std::int8_t(std::uint8_t(u))) * 0.001, 0.0, 10.0);
            return ok();
        case 'A':
        case 'B':
        case 'S':
            if (b.size() != 1) return refusal();
            if (b[0] == 'A') output_ = 0;
            if (b[0] == 'B') output_ = 10;
            if (b[0] == 'S') startup_output_ = output_;
            start_busy(now, calibrate_time);
            return ok();
        default: return std::nullopt;
        }
    }

    double output_ = 5.0;  // excitation volts
    double startup_output_ = 5.0;
    int upper_do_ = 0;  // DO2 and DO3
};

struct Registrar {
    Registrar()
    {
        register_model("6836", [] { return std::make_unique<StrainGauge>(); });
    }
} registrar;

}  // namespace
}  // namespace sim
