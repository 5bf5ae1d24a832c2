#pragma once
// One module's reading of a sweep as the gateway's sinks take it: the Run display's text taken apart
// into a number, its unit and a status.
#include <cstdint>
#include <optional>
#include <string>

#include "model/module_table.hpp"

// The numbers are the Modbus status register's.
enum class ReadingStatus : std::uint16_t { ok = 0, comm_error = 1, under_limit = 2, over_limit = 3 };

struct Reading {
    int address = 0;
    std::string model;
    int channel = 0;  // 0 for a single-channel module
    std::optional<double> value;
    std::string unit;
    ReadingStatus status = ReadingStatus::ok;
    std::string time;           // ISO-8601 UTC with milliseconds
    std::int64_t taken_ms = 0;  // on the gateway's steady clock: the age a Modbus client is told
};

// "ok", "comm error", "under limit", "over limit".
const char* status_text(ReadingStatus s);

// From the --record sweep's cells of one module: a multi-channel module's channel cell ("3", empty for
// the others) and its value cell ("12.345 mV", "0F 00 HEX", "0000001234 Hz", "comm error"). Fills the
// channel, value, unit and status; false when the cells hold no reading (a multi-channel module with
// no channel enabled, a format that shows nothing).
bool reading_of_cells(const std::string& channel_cell, const std::string& value_cell, Reading& r);

// The MQTT payload: {"time", "address", "model", "channel", "value", "unit", "status"} in that order.
std::string reading_payload(const Reading& r);

// Channels the Modbus map has room for: eight for the eight-channel inputs, one for every other module.
int map_channels(const ModuleRecord& r);

// "5(05H) 6832", as the log names a module.
std::string module_name(int address);
