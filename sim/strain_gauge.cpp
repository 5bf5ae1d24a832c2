// The 6836 strain-gauge module: one bridge input, an excitation output of 0 to 10 V, four digital
// outputs of which DO0 and DO1 are the low and high alarm outputs, and its calibration commands.
#include <algorithm>
#include <cmath>
#include <memory>

#include "family_fields.hpp"
#include "module.hpp"

namespace sim {
namespace {

using namespace fields;

constexpr Nanos kEepromBusy = 30 * kMillis;

struct GaugeRange {
    double full_scale;  // in the range's unit
    int decimals;       // of its data and alarm limits
};
// Range codes 0x00..0x06: +/-15 mV, 50 mV, 100 mV, 500 mV, 1 V, 2.5 V, 20 mA.
constexpr GaugeRange kRanges[] = {{15, 3}, {50, 3}, {100, 2}, {500, 2}, {1, 4}, {2.5, 4}, {20, 3}};

class StrainGauge final : public Module {
public:
    StrainGauge() {
        name = "6836";
        range = 0x01;
    }

    std::optional<std::string> handle(char start, const std::string& body, Nanos now) override {
        if (now < busy_until) return std::nullopt;
        update_alarm(now);
        if (start == '#') return body.empty() ? data(now) : refusal();
        if (start == '@') return at(body, now);
        if (start == '$' && !body.empty()) {
            if (auto r = dollar(body, now)) return r;
        }
        return handle_general(start, body, now);
    }

    void configure(const Params& params) override {
        Params p = params;
        double d;
        std::string s;
        if (take(p, "input", s)) {
            if (s == "under") fixed_ = -1;
            else if (s == "over") fixed_ = 1;
            else {
                fixed_ = 0;
                p["input"] = s;  // a number: read it as one
                take_double(p, "input", centre_);
            }
        }
        if (take_double(p, "output", d)) output_ = d;
        if (take_double(p, "high_alarm", d)) limit_[1] = d;
        if (take_double(p, "low_alarm", d)) limit_[0] = d;
        if (take(p, "alarm_mode", s)) {
            if (s == "off") alarm_mode_ = 0;
            else if (s == "momentary") alarm_mode_ = 1;
            else if (s == "latch") alarm_mode_ = 2;
            else throw std::runtime_error("alarm_mode is off, momentary or latch");
        }
        std::uint32_t u;
        if (take_uint(p, "do", u)) manual_do_ = int(u & 0x0F);
        Module::configure(p);
    }

private:
    std::string ok(const std::string& data = "") const { return "!" + addr_hex() + data; }
    const GaugeRange* gauge_range() const { return range < 7 ? &kRanges[range] : nullptr; }
    int limit_decimals() const { return gauge_range() ? gauge_range()->decimals : 3; }

    double input(Nanos now) const {
        const double t = double(now) / double(kSecond);
        const double fs = gauge_range() ? gauge_range()->full_scale : 15;
        return centre_ + fs * 0.02 * std::sin(t * 0.5) + zero_offset_;
    }

    void update_alarm(Nanos now) {
        if (alarm_mode_ == 0) return;
        const double v = input(now);
        int bits = 0;
        if (v < limit_[0]) bits |= 1;
        if (v > limit_[1]) bits |= 2;
        alarm_bits_ = alarm_mode_ == 2 ? alarm_bits_ | bits : bits;
    }

    int outputs() const { return alarm_mode_ == 0 ? manual_do_ : (manual_do_ & 0x0C) | alarm_bits_; }

    std::optional<std::string> data(Nanos now) const {
        const int data_format = format & 3;
        if (fixed_ < 0) return std::string(data_format == 2 ? ">8000" : ">-0000");
        if (fixed_ > 0) return std::string(data_format == 2 ? ">7FFF" : ">+9999");
        const GaugeRange* r = gauge_range();
        if (!r) return refusal();
        const double v = input(now);
        switch (data_format) {
        case 1: return ">" + signed_field(v / r->full_scale * 100, 3, 2);
        case 2: {
            const long n = std::lround(std::clamp(v / r->full_scale, -1.0, 1.0) * 32767);
            return ">" + hex(std::uint32_t(n) & 0xFFFF, 4);
        }
        default: return ">" + signed_field(v, 5 - r->decimals, r->decimals);
        }
    }

    std::optional<std::string> written(Nanos now) {
        busy_until = now + kEepromBusy;
        return ok();
    }

    std::optional<std::string> dollar(const std::string& b, Nanos now) {
        double v;
        switch (b[0]) {
        case '0':  // span calibration
        case '1':  // zero calibration
            if (b.size() != 1) return refusal();
            if (b[0] == '1') zero_offset_ = -centre_;
            return written(now);
        case 'E': {
            std::uint32_t u;
            if (b.size() != 3 || !parse_hex(b, 1, 2, u)) return refusal();
            output_ = std::clamp(output_ + double(std::int8_t(u)) * 0.001, 0.0, 10.0);
            return ok();
        }
        case 'A':
        case 'B':
        case 'S':
            if (b.size() != 1) return refusal();
            if (b[0] == 'A') output_ = 0;
            if (b[0] == 'B') output_ = 10;
            if (b[0] == 'S') startup_output_ = output_;
            return written(now);
        case '6':
            if (b.size() != 1) return std::nullopt;
            return ok(signed_field(output_, 2, 3));
        case '7':
            if (b.size() != 8 || !parse_signed_field(b, 1, v) || b[3] != '.' || std::fabs(v) > 10) return refusal();
            output_ = v;
            return written(now);
        default: return std::nullopt;
        }
    }

    std::optional<std::string> at(const std::string& b, Nanos now) {
        const int d = limit_decimals();
        if (b == "RH") return ok(signed_field(limit_[1], 5 - d, d));
        if (b == "RL") return ok(signed_field(limit_[0], 5 - d, d));
        if (b.size() == 9 && (b.compare(0, 2, "HI") == 0 || b.compare(0, 2, "LO") == 0)) {
            double v;
            if (!parse_signed_field(b, 2, v) || b.find('.', 2) != std::size_t(2 + 1 + 5 - d)) return refusal();
            limit_[b[0] == 'H' ? 1 : 0] = v;
            return written(now);
        }
        if (b == "EAL" || b == "EAM") {
            alarm_mode_ = b[2] == 'L' ? 2 : 1;
            alarm_bits_ = 0;
            return written(now);
        }
        if (b == "DA") {
            alarm_mode_ = 0;
            alarm_bits_ = 0;
            return written(now);
        }
        if (b == "CA") {
            alarm_bits_ = 0;
            update_alarm(now);
            return ok();
        }
        if (b.size() == 4 && b.compare(0, 2, "DO") == 0 && (b[2] == '0' || b[2] == '1') && b[3] >= '0' && b[3] <= '3') {
            const int shift = b[2] == '0' ? 0 : 2;
            if (shift == 0 && alarm_mode_ != 0) return refusal();  // DO0 and DO1 belong to the alarm
            manual_do_ = (manual_do_ & ~(3 << shift)) | ((b[3] - '0') << shift);
            return ok();
        }
        if (b == "DI") {
            return ok(std::to_string(alarm_mode_) + hex(std::uint32_t(outputs()), 2) + "00");
        }
        return refusal();
    }

    double centre_ = 12.0;
    double zero_offset_ = 0;
    int fixed_ = 0;  // -1 under range, 1 over range
    double output_ = 10.0;
    double startup_output_ = 10.0;
    double limit_[2] = {-10.0, 14.0};  // low, high
    int alarm_mode_ = 0;               // 0 off, 1 momentary, 2 latching
    int alarm_bits_ = 0;
    int manual_do_ = 0;
};

struct Registrar {
    Registrar() { register_model("6836", [] { return std::make_unique<StrainGauge>(); }); }
} registrar;

}  // namespace
}  // namespace sim
