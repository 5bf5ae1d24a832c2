/*
 * Exchanges numbers with a display module as fixed seven-character fields, two of them for a
 * range. Both fields of a pair share one digit split, taken from the input range for module limits
 * and from the larger magnitude for the scaling range. Setters that check a value clear CommStatus
 * first, so a refusal without sending leaves it at 0. set_module_limits relies on the range code
 * already held in the module's record.
 */
#include "link/display_commands.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "link/command_helpers.hpp"
#include "link/line.hpp"
#include "link/value_fields.hpp"
#include "model/module_table.hpp"

namespace {

constexpr double kLargestScaled = 19999;

// "!AA" and two seven-character numbers.
int read_two_fields(int address, const char* body, float& low, float& high)
{
    char buf[kCommandBuffer];
    {
        // The inner block limits this timeout to the exchange itself.
        const ScopedTimeout limits_wait(5);
        cmd::run(address, '$', body, buf);
    }
    if (!cmd::starts_with(buf, '!') || Link.CommStatus != CommOk) return -1;
    double a, b;
    char field[8] = {};
    // Three characters of head and two fields of seven make 17, as in "!01-10.000+20.000"; a
    // longer reply is accepted and its tail ignored.
    bool ok = std::strlen(buf) >= 17 && reply_address_valid(buf);
    if (ok) {
        // Each field is copied out because nothing separates the two in the reply. The eighth
        // character of the buffer stays zero and ends the text.
        std::memcpy(field, buf + 3, 7);
        ok = read_decimal_prefix(field, a);
    }
    if (ok) {
        std::memcpy(field, buf + 10, 7);
        ok = read_decimal_prefix(field, b);
    }
    if (!ok) {
        Link.CommStatus = CommBadReply;
        return 0;
    }
    low = float(a);
    high = float(b);
    return 1;
}

int send_two_fields(int address, char command, const char* low, const char* high)
{
    char body[24];
    std::snprintf(body, sizeof body, "%c%s%s", command, low, high);
    return cmd::acknowledged(address, '$', body);
}

}  // namespace

int read_scaling_enable(int address, int& flag)
{
    char buf[kCommandBuffer];
    cmd::run(address, '$', "B", buf);
    cmd::check_ack(buf, 4);
    int d;
    if (!cmd::digit_at(buf, 3, d)) return 0;
    if (d > 1) {
        Link.CommStatus = CommBadReply;
        return 0;
    }
    flag = d;
    return 1;
}

int read_scaling_range(int address, float& low, float& high) { return read_two_fields(address, "5", low, high); }
int read_module_limits(int address, float& low, float& high) { return read_two_fields(address, "3", low, high); }

int set_scaling_enable(int address, int flag) { return cmd::acknowledged(address, '$', flag ? "A1" : "A0"); }

int set_display_mode(int address, int digit)
{
    Link.CommStatus = CommOk;
    if (digit < 0 || digit > 9) return 0;
    const char body[3] = {'8', char('0' + digit), '\0'};
    return cmd::acknowledged(address, '$', body);
}

bool module_limit_split(int range_code, int& int_digits, float& largest)
{
    struct Split {
        int code;
        int digits;
        float largest;
    };
    static constexpr Split kSplits[] = {
        {0x08, 2, 10}, {0x09, 1, 5}, {0x0A, 1, 1}, {0x0B, 3, 500}, {0x0C, 3, 150}, {0x0D, 2, 20},
    };
    // A code that is not in the table leaves both outputs unset, so callers must test the result
    // first.
    for (const auto& s : kSplits) {
        if (s.code == range_code) {
            int_digits = s.digits;
            largest = s.largest;
            return true;
        }
    }
    return false;
}

int set_module_limits(int address, float low, float high)
{
    Link.CommStatus = CommOk;
    int k;
    float largest;
    if (!module_limit_split(module_record(address).range_code, k, largest)) return -1;
    // The negated comparisons also refuse a NaN.
    if (!(std::fabs(low) <= largest) || !(std::fabs(high) <= largest)) return -1;
    char low_field[10], high_field[10];
    // Both fields are ready before anything is sent. For range 0x08 the split is two integer and
    // three fraction digits, so -10 becomes "-10.000".
    if (!format_value_field(low, k, 5 - k, true, low_field) || !format_value_field(high, k, 5 - k, true, high_field))
        return -1;
    return send_two_fields(address, '6', low_field, high_field);
}

bool scaled_value_field(double value, double magnitude, char* out)
{
    if (!(std::fabs(magnitude) <= kLargestScaled) || !(std::fabs(value) <= kLargestScaled)) return false;
    // The digit count comes from magnitude, not value, so that a smaller partner gets the same
    // point position.
    const int k = integer_digits_for(magnitude);
    return k <= 5 && format_value_field(value, k, 5 - k, true, out);
}

int set_scaling_range(int address, float low, float high)
{
    Link.CommStatus = CommOk;
    // For -50 and 1500 this is 1500: four integer digits and one fraction digit for both. fmax
    // passes over a single NaN, but scaled_value_field then refuses it as a value.
    const double m = std::fmax(std::fabs(double(low)), std::fabs(double(high)));
    char low_field[10], high_field[10];
    if (!scaled_value_field(low, m, low_field) || !scaled_value_field(high, m, high_field)) return 0;
    return send_two_fields(address, '7', low_field, high_field);
}

int set_display_value(int address, const char* value_text)
{
    Link.CommStatus = CommOk;
    double v = 0;
    char field[10];
    // A single number is its own magnitude, so it keeps as many fraction digits as fit: 12.5 gets
    // three.
    if (!value_text || !read_decimal_prefix(value_text, v) || !scaled_value_field(v, v, field)) return 0;
    char body[12];
    std::snprintf(body, sizeof body, "9%s", field);
    return cmd::acknowledged(address, '$', body);
}

void display_read_record(int address, ModuleRecord& record)
{
    int flag;
    float low, high;
    // Compared with 1 throughout because the two-field reads also return -1, which would pass as
    // true.
    if (read_scaling_enable(address, flag) == 1) record.scaling_on = std::int16_t(flag);
    if (read_module_limits(address, low, high) == 1) {
        record.scaling_limits[0] = low;
        record.scaling_limits[2] = high;
    }
    if (read_scaling_range(address, low, high) == 1) {
        record.scaling_limits[1] = low;
        record.scaling_limits[3] = high;
    }
}
