/*
 * Reads and draws the live values of an input module's page. read_alarm_status puts outputs and
 * alarm state into the module table's record, and show_inputs_and_outputs draws them from a record
 * together with the input and count kept in InputReadings.
 */
#include "setup/common/input_readings.hpp"
#include "setup/common/work_area.hpp"

#include <cstdint>
#include <cstdio>

#include "link/alarm_commands.hpp"
#include "setup/common/setting_panels.hpp"
#include "shell/colours.hpp"
#include "shell/toolkit.hpp"

namespace {

// An alarm output's text: white on red while it is set, blanks otherwise.
void alarm_text(int y, bool on, const char* text)
{
    if (on) white_on_red();
    // The blanks are nine wide like both alarm texts, so a cleared alarm leaves no letters behind.
    put_at(64, y, on ? text : "         ");
    white_on_blue();
}

}  // namespace

std::string reading_text(const ModuleRecord& copy, int result, double value, int format)
{
    switch (result) {
    case -2: return "under limit  ";
    case -3: return "over limit   ";
    case 1:
        if (format == 2) {
            char text[32];
            // Going through int to 16 bits gives negative values their two's complement: -1 reads
            // "FFFF HEX".
            std::snprintf(text, sizeof text, "%04X HEX     ", unsigned(std::uint16_t(int(value))));
            return text;
        }
        return format_reading(copy, value);
    default: return "comm error   ";
    }
}

bool read_alarm_status(int address, int& di)
{
    int in = 0, dout = 0, on = 0, latch = 0;
    if (read_alarm_and_dio(address, in, dout, on, latch) != 1) return false;
    ModuleRecord& r = module_record(address);
    r.do_status = std::int16_t(dout);
    r.alarm_enabled = std::int16_t(on);
    r.alarm_latch = std::int16_t(latch);
    di = in;
    return true;
}

void show_inputs_and_outputs(const InputReadings& s, const ModuleRecord& r)
{
    char text[32];
    white_on_blue();
    std::snprintf(text, sizeof text, "%1d            ", s.di);
    put_at(39, 7, text);
    // Only the low 16 bits show: a count of 65537 reads 00001.
    std::snprintf(text, sizeof text, "%05u       ", unsigned(std::uint16_t(s.count)));
    put_at(39, 8, text);
    // With do_status 2, DO0 is 0 and DO1 is 1, so an enabled alarm shows only "HI Alarm ".
    const int do0 = r.do_status & 1, do1 = (r.do_status >> 1) & 1;
    std::snprintf(text, sizeof text, "%1d     ", do0);
    put_at(59, 7, text);
    std::snprintf(text, sizeof text, "%1d     ", do1);
    put_at(59, 8, text);
    const bool on = r.alarm_enabled != 0;
    alarm_text(7, on && do0, "LO Alarm ");
    alarm_text(8, on && do1, "HI Alarm ");
}
