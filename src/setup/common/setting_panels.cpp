/*
 * Draws the setting and alarm panels and makes the number texts of readings and limits. The
 * setting panel shows the module table's record as it stands. The alarm panel first asks the
 * module, puts what it gets into both the record and the caller's working copy, and then draws
 * from the copy. Number texts take their decimals and unit from the range code, and a negative
 * decimal count marks a range without a number.
 */
#include "setup/common/setting_panels.hpp"
#include "setup/common/work_area.hpp"

#include <cstdio>
#include <cstring>

#include "link/alarm_commands.hpp"
#include "link/code_tables.hpp"
#include "link/link_state.hpp"
#include "link/value_fields.hpp"
#include "model/codecs/all.hpp"
#include "model/codecs/range_decimals.hpp"
#include "model/module_table.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

std::string printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A reading in engineering units as the panels show it ("%6.3f " and the like); "" where the range
// shows no number.
std::string engineering_text(int range_code, double value)
{
    // The decimals go into the format through the asterisk: 3 decimals and the value 1.5 give "
    // 1.500 ", six wide plus the blank.
    const int decimals = range_decimals(range_code);
    if (decimals < 0) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%6.*f ", decimals, value);
    return text;
}

// The trailing blanks cover what a longer text left on the screen.
std::string with_unit(const char* unit) { return std::string(unit) + "     "; }

}  // namespace

std::string format_reading(const ModuleRecord& r, double value)
{
    switch (r.data_format) {
    case 0:
        // Tested before the two parts are joined; otherwise the empty number would still be
        // followed by a unit.
        if (range_decimals(r.range_code) < 0) return "";
        return engineering_text(r.range_code, value) + with_unit(range_unit(r.range_code));
    case 1: return printed("%+8.2f ", value) + with_unit("%");
    case 3:
        // Format 3 depends on the model. On a 6833, range codes from 0x2A up show three decimals
        // and those up to 0x29 two; \xEA is the ohm sign of code page 437. The 6834D gets four
        // decimals and blanks in place of a unit.
        if (r.model_code == model::M6833)
            return printed(r.range_code > 0x29 ? "%8.3f " : "%8.2f ", value) + with_unit("\xEA");
        if (r.model_code == model::M6834D) return printed("%9.4f ", value) + "      ";
        return "";
    default: return "";
    }
}

std::string format_limit(const ModuleRecord& r, double value)
{
    // Each part below replaces as many characters as it puts in, so the field stays 15 long and a
    // new limit fully covers the old one.
    std::string field(15, ' ');
    if (r.model_code == model::M6834D && r.data_format == 3) {
        // The whole number, its last decimal included.
        field.replace(0, 10, printed("%9.4f ", value).substr(0, 10));
        return field;
    }
    if (range_decimals(r.range_code) < 0) return field;
    const std::string number = engineering_text(r.range_code, value);
    // At most 11 characters, so that a long number cannot run into the unit. " 1.500 " fills
    // positions 0 to 6 and the blanks up to 10 stay.
    field.replace(0, std::min<std::size_t>(number.size(), 11), number.substr(0, 11));
    const std::string unit = range_unit(r.range_code);
    // Cut to the four places left, 11 to 14; a longer unit would lengthen the field.
    field.replace(11, std::min<std::size_t>(unit.size(), 4), unit.substr(0, 4));
    return field;
}

void draw_setting_panel(const char* address, const char* range, const char* format, const char* baud,
                        const char* checksum)
{
    const char* labels[] = {"Address     : ", "Input range : ", "Data format : ", "Baudrate    : ", "Checksum    : "};
    const char* values[] = {address, range, format, baud, checksum};
    for (int i = 0; i < 5; ++i) {
        put_yellow(4, 11 + i, labels[i]);
        if (values[i]) put_white(18, 11 + i, values[i]);
    }
}

void show_setting_panel(int address)
{
    const ModuleRecord& r = module_record(address);
    char text[16];
    std::snprintf(text, sizeof text, "%3d(%2Xh)", address & 0xFF, address & 0xFF);
    const int rc = r.range_code;
    // The model chooses the table, since a range code alone does not say which texts apply. Other
    // models get null, which leaves the label without a value.
    const char* range = r.model_code == model::M6831 || r.model_code == model::M6836 ? codec::range_6831_panel_text(rc)
                        : r.model_code == model::M6832                               ? codec::kRange6832.text_of(rc)
                                                                                     : nullptr;
    draw_setting_panel(text, range, codec::kFormat.first(codec::kUsualFormatItems).text_of(r.data_format),
                       codec::kBaud.text_of(r.baud_code), codec::checksum_text(r.checksum));
}

void show_alarm_panel(int address, ModuleRecord& copy)
{
    ModuleRecord& r = module_record(address);
    {
        // The braces end this wait before the limits' own, shorter count is set.
        ScopedTimeout wait(8);
        int di = 0, dout = 0, on = 0, latch = 0;
        // The four values are stored together, and just after a good reply: the zeros they start
        // from must not reach the record as if they had been read.
        if (read_alarm_and_dio(address, di, dout, on, latch) == 1) {
            for (ModuleRecord* m : {&r, &copy}) {
                m->alarm_enabled = std::int16_t(on);
                m->alarm_latch = std::int16_t(latch);
                m->di_status = std::int16_t(di);
                m->do_status = std::int16_t(dout);
            }
        }
    }
    {
        ScopedTimeout wait(4);
        std::string text;
        // Each limit is read and stored on its own, so one that fails does not hold back the
        // other.
        if (read_alarm_limit(address, text, LimitSide::high) == 1)
            r.high_alarm = copy.high_alarm = float(read_decimal_text(text.c_str()));
        if (read_alarm_limit(address, text, LimitSide::low) == 1)
            r.low_alarm = copy.low_alarm = float(read_decimal_text(text.c_str()));
    }
    const char* labels[] = {"Alarm setting       : ", "High alarm value    : ", "Low alarm value     : ",
                            "Clear latch alarm   : ", "Clear event counter : "};
    for (int i = 0; i < 5; ++i) put_yellow(40, 11 + i, labels[i]);
    // The latch flag counts only while the alarm is enabled; with alarm_enabled 0 it is not looked
    // at.
    put_white(62, 11, copy.alarm_enabled == 0 ? "Disable" : copy.alarm_latch ? "Latch    " : "Momentary");
    put_white(62, 12, format_limit(copy, copy.high_alarm).c_str());
    put_white(62, 13, format_limit(copy, copy.low_alarm).c_str());
    put_white(62, 14, "No");
    put_white(62, 15, "No");
}
