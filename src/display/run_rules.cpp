// The value, output, digital, alarm and counter rules of the run display's rows.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "display/run_display.hpp"
#include "display/run_rules.hpp"
#include "link/code_tables.hpp"
#include "link/output_values.hpp"
#include "model/codecs/range_decimals.hpp"
#include "model/module_table.hpp"
#include "shell/toolkit.hpp"

namespace {

std::string formatted(const char* format, double value)
{
    // A null format gives an empty text instead of reaching snprintf.
    if (!format) return "";
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string unit_of(const ModuleRecord& r) { return range_unit(r.range_code); }

}  // namespace

void RunReading::set(double v, const std::string& shown_unit, int hex)
{
    valid = true;
    value = v;
    // Cuts trailing blanks only: "%  " becomes "%", and a label of nothing but blanks becomes
    // empty.
    const auto end = shown_unit.find_last_not_of(' ');
    unit = end == std::string::npos ? std::string() : shown_unit.substr(0, end + 1);
    hex_digits = hex;
}

void RunRow::text(int x, const std::string& s) const
{
    // With a sink the text goes there and the screen and its colours are left alone; the flag says
    // whether it is an alarm text.
    if (sink) return (*sink)(x, s, false);
    set_colours(Colour::White, Colour::Blue, 0);
    put_at(x, y, s.c_str());
}

void RunRow::alarm(int x, const std::string& s) const
{
    if (sink) return (*sink)(x, s, true);
    set_colours(Colour::White, Colour::Red, 1);  // on a monochrome screen, inverse
    put_at(x, y, s.c_str());
    // Puts the row colours back, so that red does not spread to whatever is drawn next.
    set_colours(Colour::White, Colour::Blue, 0);
}

std::string format_run_value(int address, double value)
{
    const ModuleRecord& r = module_record(address);
    if (r.model_code == model::M6834D && r.scaling_on == 1) return formatted("%9.4f    ", value);
    switch (r.data_format) {
    case 0: {
        // A base unit has its range in slot 0, other modules in the record itself.
        const int decimals =
            range_decimals(r.model_code == model::M7800 ? r.slot_range[0] : r.range_code, T1Decimals::two);
        // No decimals known for the range: the caller gets an empty text. The trend then falls
        // back on a format of its own.
        if (decimals < 0) return "";
        char text[64];
        // Eight places and six blanks: 25.5 with two decimals gives "   25.50      ". The blanks
        // wipe a longer text left from the sweep before.
        std::snprintf(text, sizeof text, "%8.*f      ", decimals, value);
        return text;
    }
    case 1: return formatted("%8.2f      ", value);
    // Range codes from 0x2A up get three decimals, those up to 0x29 two.
    case 3: return formatted(r.range_code > 0x29 ? "%8.3f      " : "%8.2f      ", value);
    default: return "";
    }
}

std::string hex_run_text(double value)
{
    char text[24];
    // Clamped first, because converting a double outside the 32-bit range to an integer is
    // undefined.
    const double v = std::clamp(value, -2147483648.0, 2147483647.0);
    // Going through a signed integer keeps the two's complement bits: -1 gives FFFF, and 70000
    // (0x11170) gives 1170.
    const auto word = std::uint16_t(std::uint32_t(std::int32_t(v)));
    std::snprintf(text, sizeof text, "    %04X     ", unsigned(word));
    return text;
}

// The value text is 13 or 14 characters wide and so covers v + 10; the label must be written after
// it. The reading is kept only on result 1, so an error leaves it invalid and the trend shows a
// gap.
void analog_value_rule(const RunRow& row, int address, int result, double value, int v)
{
    const ModuleRecord& r = module_record(address);
    if (result == 1) {
        switch (r.data_format) {
        case 0:
            row.text(v, format_run_value(address, value));
            row.text(v + 10, unit_of(r));
            row.keep(value, unit_of(r));
            break;
        case 1:
            row.text(v, format_run_value(address, value));
            row.text(v + 10, "%  ");
            row.keep(value, "%");
            break;
        case 2:
            row.text(v, hex_run_text(value));
            row.text(v + 10, "HEX");
            row.keep(value, "HEX", 4);
            break;
        default:
            row.text(v, format_run_value(address, value));
            row.text(v + 10, "\xEA  ");
            row.keep(value, "\xEA");
            break;
        }
        return;
    }
    row.text(v, result == -2 ? "under limit" : result == -3 ? "over limit" : "comm error");
}

void output_value_rule(const RunRow& row, int address, bool ok, const std::string& text)
{
    const ModuleRecord& r = module_record(address);
    if (!ok) {
        row.text(kValueColumn, " comm error  ");
        return;
    }
    switch (r.data_format) {
    case 0: {
        // The answer is turned into a number and formatted anew, so an output looks like an input
        // of the same range.
        const double value = output_text_value(text.c_str(), r.data_format);
        row.text(kValueColumn, format_run_value(address, value));
        row.text(28, unit_of(r));
        row.keep(value, unit_of(r));
        break;
    }
    case 1: {
        const double value = output_text_value(text.c_str(), r.data_format);
        row.text(kValueColumn, format_run_value(address, value));
        row.text(28, "%  ");
        row.keep(value, "%");
        break;
    }
    case 2: {
        // The module answers in hexadecimal; anything after the digits is left out.
        const long v = std::strtol(text.c_str(), nullptr, 16);
        char shown[24];
        // The mask keeps the text at four digits: 0x12345 shows as 2345.
        std::snprintf(shown, sizeof shown, "    %04X     ", unsigned(v & 0xFFFF));
        row.text(kValueColumn, shown);
        row.text(28, "HEX");
        row.keep(double(v & 0xFFFF), "HEX", 4);
        break;
    }
    default:
        // Column 22 is where the digits of the hexadecimal layout begin, after its four blanks
        // from column 18. No number is kept here, so the trend gets no reading.
        row.text(22, text + "  ");
        row.text(28, "HEX");
        break;
    }
}

void digital_rule(const RunRow& row, int address, int result, const std::uint8_t bytes[3])
{
    if (result == -1) {
        row.text(kValueColumn, " comm error  ");
        return;
    }
    char shown[24];
    switch (module_record(address).io_subtype) {
    case 0:
    case 3:
    case 4:
        std::snprintf(shown, sizeof shown, "  %02X %02X       ", bytes[0], bytes[1]);
        // The first byte is the high one: 0x12 and 0x34 are kept as 18 * 256 + 52 = 4660, which
        // four hexadecimal digits show as 1234.
        row.keep(bytes[0] * 256.0 + bytes[1], "HEX", 4);
        break;
    case 1:
    case 2:
        std::snprintf(shown, sizeof shown, "  %02X          ", bytes[0]);
        row.keep(bytes[0], "HEX", 2);
        break;
    // An unknown sub-type leaves before shown is used, which nothing has filled yet; the row stays
    // as it was.
    default: return;
    }
    row.text(kValueColumn, shown);
    row.text(28, "HEX");
}

void alarm_rule(const RunRow& row, const AlarmState& a, const char* first, const char* second)
{
    if (!a.ok) {
        row.text(kAlarmColumn + 1, " comm error");
        return;
    }
    // Bit 0 is written first: a dout of 2 shows as "0   1".
    const int bit0 = a.dout & 1, bit1 = (a.dout >> 1) & 1;
    const int value = a.dout & 3;
    char shown[32];
    // With the alarm off the bits are followed by eight blanks, which wipe an alarm word left at
    // column + 8.
    if (!a.alarm_on) {
        std::snprintf(shown, sizeof shown, " %1d   %1d        ", bit0, bit1);
        row.text(kAlarmColumn, shown);
        return;
    }
    if (value == 0) {
        std::snprintf(shown, sizeof shown, " %1d   %1d   ", bit0, bit1);
        row.text(kAlarmColumn, std::string(shown) + "    ");
        return;
    }
    // Just eight characters, so the alarm word starts right behind them; DO 3 takes the second
    // text, like DO 2.
    std::snprintf(shown, sizeof shown, " %1d   %1d  ", bit0, bit1);
    row.text(kAlarmColumn, shown);
    row.alarm(kAlarmColumn + 8, value == 1 ? first : second);
}

void counter_rule(const RunRow& row, bool ok, int di, long count)
{
    if (!ok) {
        row.text(kCounterColumn, "comm error");
        return;
    }
    char shown[32];
    // With a count of up to five digits the text is 11 characters, columns 33 to 43, and ends just
    // before the alarm column.
    std::snprintf(shown, sizeof shown, " %1d /%5lu  ", di, static_cast<unsigned long>(count));
    row.text(kCounterColumn, shown);
}
