// The 6834D: a single-channel analog input with an LED display and linear scaling. It maps its module
// input limits onto a scaling range, and shows either its reading or a value the host sends.
#include <cmath>
#include <memory>

#include "family_fields.hpp"
#include "module.hpp"

namespace sim {
namespace {

using namespace fields;

constexpr Nanos kEepromBusy = 30 * kMillis;
constexpr double kLargestScaled = 19999;

struct InputRange {
    int code;
    int int_digits;
    double largest;
};
constexpr InputRange kRanges[] = {
    {0x08, 2, 10}, {0x09, 1, 5}, {0x0A, 1, 1}, {0x0B, 3, 500}, {0x0C, 3, 150}, {0x0D, 2, 20},
};

const InputRange* input_range(int code) {
    for (const auto& r : kRanges)
        if (r.code == code) return &r;
    return nullptr;
}

int digits_for(double magnitude) {
    const double m = std::floor(std::fabs(magnitude));
    return m < 10 ? 1 : m < 100 ? 2 : m < 1000 ? 3 : m < 10000 ? 4 : 5;
}

// Where the point of a seven-character field sits: the number of integer digits it carries.
int point_digits(const std::string& s, std::size_t pos) { return int(s.find('.', pos) - pos - 1); }

class DisplayModule final : public Module {
public:
    DisplayModule() {
        name = "6834D";
        range = 0x08;
    }

    std::optional<std::string> handle(char start, const std::string& body, Nanos now) override {
        if (now < busy_until) return std::nullopt;
        if (start == '$' && !body.empty()) {
            if (auto r = own(body, now)) return r;
        }
        return handle_general(start, body, now);
    }

    void configure(const Params& params) override {
        Params p = params;
        double d;
        bool b;
        if (take_flag(p, "scaling", b)) scaling_on_ = b;
        if (take_double(p, "module_low", d)) module_[0] = d;
        if (take_double(p, "module_high", d)) module_[1] = d;
        if (take_double(p, "scale_low", d)) scale_[0] = d;
        if (take_double(p, "scale_high", d)) scale_[1] = d;
        std::uint32_t u;
        if (take_uint(p, "display_mode", u)) display_mode_ = int(u);
        std::string s;
        if (take(p, "display_value", s)) display_value_ = s;
        Module::configure(p);
    }

    // The value the module reports: its input, mapped onto the scaling range while scaling is on.
    double scaled(double input) const {
        if (!scaling_on_ || module_[1] == module_[0]) return input;
        return scale_[0] + (input - module_[0]) * (scale_[1] - scale_[0]) / (module_[1] - module_[0]);
    }

private:
    std::string ok(const std::string& data = "") const { return "!" + addr_hex() + data; }

    std::optional<std::string> written(Nanos now) {
        busy_until = now + kEepromBusy;
        return ok();
    }

    std::optional<std::string> own(const std::string& b, Nanos now) {
        const char c = b[0];
        const InputRange* r = input_range(range);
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
            const int k = digits_for(std::fmax(std::fabs(scale_[0]), std::fabs(scale_[1])));
            return ok(signed_field(scale_[0], k, 5 - k) + signed_field(scale_[1], k, 5 - k));
        }
        case '6': {
            if (b.size() == 1) return std::nullopt;
            double lo, hi;
            if (!r || b.size() != 15 || !parse_signed_field(b, 1, lo) || !parse_signed_field(b, 8, hi)) return refusal();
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
    Registrar() { register_model("6834D", [] { return std::make_unique<DisplayModule>(); }); }
} registrar;

}  // namespace
}  // namespace sim
