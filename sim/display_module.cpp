// The 6834D: a single-channel analog input with an LED display and linear scaling. It maps its module
// input limits onto a scaling range, and shows either its reading or a value the host sends.
#include <algorithm>
#include <cmath>
#include <memory>

#include "family_fields.hpp"
#include "module.hpp"
#include "simple_models.hpp"

namespace sim {
namespace {

using namespace fields;

constexpr double kLargestScaled = 19999;

// The module input limits: digits of their fields and largest magnitude, by range.
struct LimitSplit {
    int code;
    int int_digits;
    double largest;
};
constexpr LimitSplit kSplits[] = {
    {0x08, 2, 10}, {0x09, 1, 5}, {0x0A, 1, 1}, {0x0B, 3, 500}, {0x0C, 3, 150}, {0x0D, 2, 20},
};

const LimitSplit* limit_split(int code)
{
    for (const auto& r : kSplits)
        if (r.code == code) return &r;
    return nullptr;
}

int digits_for(double magnitude)
{
    const double m = std::floor(std::fabs(magnitude));
    return m < 10 ? 1 : m < 100 ? 2 : m < 1000 ? 3 : m < 10000 ? 4 : 5;
}

// Where the point of a seven-character field sits: the number of integer digits it carries.
int point_digits(const std::string& s, std::size_t pos) { return int(s.find('.', pos) - pos - 1); }

class DisplayModule final : public Module {
public:
    DisplayModule()
    {
        apply_model_traits(*this, "6832");  // a 6832 input with its alarm, DI and DO ...
        traits.formats = 0x0F;              // ... and the linear-mapping format 3
    }

    std::optional<std::string> handle(char start, const std::string& body, Nanos now) override
    {
        if (start == '$' && !body.empty()) {
            if (auto r = own(body, now)) return r;
        }
        if (start == '#' && body.empty() && (scaling_on_ || (format & 3) == 3)) return ">" + scaled_field(now);
        if (start == '@' && scaling_on_ && (body == "RH" || body == "RL"))
            return ok(scaled_limit(body == "RH" ? high_limit : low_limit));
        return handle_general(start, body, now);
    }

    // While scaling is on the module measures in its scaled units: readings and alarms alike.
    double input_value(int channel, Nanos now) const override { return scaled(Module::input_value(channel, now)); }

    void configure(const Params& params) override
    {
        Params p = params;
        double d;
        take_on_off(p, "scaling", scaling_on_);
        if (take_real(p, "module_low", d)) module_[0] = d;
        if (take_real(p, "module_high", d)) module_[1] = d;
        if (take_real(p, "scale_low", d)) scale_[0] = d;
        if (take_real(p, "scale_high", d)) scale_[1] = d;
        long u;
        if (take_integer(p, "display", 0, 2, u)) display_mode_ = int(u);
        Module::configure(p);
    }

    // The value the module reports: its input, mapped onto the scaling range while scaling is on.
    double scaled(double input) const
    {
        if (!scaling_on_ || module_[1] == module_[0]) return input;
        return scale_[0] + (input - module_[0]) * (scale_[1] - scale_[0]) / (module_[1] - module_[0]);
    }

private:
    std::string ok(const std::string& data = "") const { return ack() + data; }

    std::optional<std::string> written(Nanos now)
    {
        start_busy(now, eeprom_time);
        return ok();
    }

    int scale_digits() const { return digits_for(std::fmax(std::fabs(scale_[0]), std::fabs(scale_[1]))); }

    // A limit in scaled units: as many integer digits as it has (none below 1), five digits in all.
    static std::string scaled_limit(double v)
    {
        const double m = std::fabs(v);
        const int n = m < 1 ? 0 : std::min(5, digits_for(m));
        return signed_field(v, n, 5 - n);
    }

    // A scaled reading in the digits of the scaling range; over and under it as the range marks.
    std::string scaled_field(Nanos now) const
    {
        const double v = input_value(0, now);
        const double top = std::fmax(scale_[0], scale_[1]), bottom = std::fmin(scale_[0], scale_[1]);
        const double margin = (top - bottom) * 0.05;
        if (v > top + margin || v > kLargestScaled) return "+9999";
        if (v < bottom - margin || v < -kLargestScaled) return "-0000";
        const int k = scale_digits();
        return signed_field(v, k, 5 - k);
    }

    std::optional<std::string> own(const std::string& b, Nanos now)
    {
        const char c = b[0];
        const LimitSplit* r = limit_split(range);
        switch (c) {
        case 'B':
            if (b.size() != 1) return refusal();
            return ok(scaling_on_ ? "1" : "0");
        case 'A':
            if (b.size() != 2 || (b[1] != '0' && b[1] != '1')) return refusal();
            scaling_on_ = b[1] == '1';
            return written(now);
        case '3':
            if (b.size() != 1 || !r) return refusal();
            return ok(signed_field(module_[0], r->int_digits, 5 - r->int_digits) +
                      signed_field(module_[1], r->int_digits, 5 - r->int_digits));
        case '5': {
            if (b.size() != 1) return std::nullopt;  // $AA5VV belongs to the shared set
            const int k = scale_digits();
            return ok(signed_field(scale_[0], k, 5 - k) + signed_field(scale_[1], k, 5 - k));
        }
        case '6': {
            if (b.size() == 1) return std::nullopt;
            double lo, hi;
            if (!r || b.size() != 15 || !parse_signed_field(b, 1, lo) || !parse_signed_field(b, 8, hi))
                return refusal();
            if (point_digits(b, 1) != r->int_digits || point_digits(b, 8) != r->int_digits) return refusal();
            if (std::fabs(lo) > r->largest || std::fabs(hi) > r->largest) return refusal();
            module_[0] = lo;
            module_[1] = hi;
            return written(now);
        }
        case '7': {
            double lo, hi;
            if (b.size() != 15 || !parse_signed_field(b, 1, lo) || !parse_signed_field(b, 8, hi)) return refusal();
            const int k = digits_for(std::fmax(std::fabs(lo), std::fabs(hi)));
            if (std::fmax(std::fabs(lo), std::fabs(hi)) > kLargestScaled || point_digits(b, 1) != k ||
                point_digits(b, 8) != k)
                return refusal();
            scale_[0] = lo;
            scale_[1] = hi;
            return written(now);
        }
        case '8':
            if (b.size() != 2 || b[1] < '0' || b[1] > '2') return refusal();
            display_mode_ = b[1] - '0';
            return ok();
        case '9': {
            double v;
            if (b.size() != 8 || !parse_signed_field(b, 1, v) || std::fabs(v) > kLargestScaled ||
                point_digits(b, 1) != digits_for(v))
                return refusal();
            display_value_ = b.substr(1);
            return ok();
        }
        default: return std::nullopt;
        }
    }

    bool scaling_on_ = false;
    double module_[2] = {0, 10};
    double scale_[2] = {0, 100};
    int display_mode_ = 1;
    std::string display_value_ = "+0.0000";
};

struct Registrar {
    Registrar()
    {
        register_model("6834D", [] { return std::make_unique<DisplayModule>(); });
    }
} registrar;

}  // namespace
}  // namespace sim
