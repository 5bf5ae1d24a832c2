#pragma once
// The live line of the single-channel input modules (6831, 6832, 6834D): reading, digital input,
// event count and the two outputs with their alarm texts.
#include <string>

#include "model/module_table.hpp"

// What the reading cycle keeps from one pass to the next: a failed read leaves the last values shown.
struct InputReadings {
    int di = 0;
    long count = 0;
    bool burnt_out = false;
    std::string high_text, low_text;
};

// The reading field by the read's result: under and over limit, the value (hexadecimal for format 2,
// else format_reading), or "comm error   ".
std::string reading_text(const ModuleRecord& copy, int result, double value, int format);

// @AADI into the module's record (outputs, alarm on, latch) and the input into di; false, with both
// left as they were, on failure.
bool read_alarm_status(int address, int& di);

// The DI at (39, 7), the count at (39, 8), DO0 and DO1 at (59, 7) and (59, 8), and while the record's
// alarm is on "LO Alarm " / "HI Alarm " in white on red at column 64 for the outputs that are set.
void show_inputs_and_outputs(const InputReadings& readings, const ModuleRecord& record);
