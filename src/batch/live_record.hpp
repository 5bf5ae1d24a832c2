#pragma once
// tavo-util --record FILE: search once, then read every module's main value as the Run display
// does, one CSV row a sweep, until asked to stop.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/stop_request.hpp"
#include "model/command_line.hpp"

struct RecordHooks {
    StopCheck stop;                                // asked between modules and while waiting
    std::function<std::string()> time_stamp;       // empty: the wall clock, ISO-8601 UTC with ms
    std::function<void(long sweeps)> after_sweep;  // a row was written (tests change the network here)
    // The progress line on `err` after each row (sweeps, rows, modules answering); unset: while `err`
    // is a terminal.
    std::optional<bool> progress;
};

// The CSV header's cells after "time": "ADDR(HEX) MODEL" a module, a multi-channel module's
// channel first as "ADDR(HEX) MODEL channel". For the modules listed by the last search.
std::vector<std::string> record_columns();
// One sweep's cells in the columns' order: the value and its unit as the Run display shows them
// ("12.345 mV", "0F 00 HEX"), or "comm error", "under limit", "over limit". False when a stop
// came in the middle (the row is then not complete).
// `module_done`, when given, is told after each module with its index in the list and its first cell.
bool sweep_cells(std::vector<std::string>& cells, const StopCheck& stop,
                 const std::function<void(int n, std::size_t first_cell)>& module_done = {});
// Until `deadline` on platform::clock() (ns), in short slices; false as soon as a stop is asked.
bool wait_until(std::int64_t deadline, const StopCheck& stop);

// A CSV line of the cells, quoted where a cell needs it, with its line end.
std::string csv_line(const std::vector<std::string>& cells);

// Exit status: 0 stopped by a signal (or the stop check), 1 no module found, 2 the line or the file
// cannot be had, 3 a write failed while recording: the file keeps every complete row before it.
int run_record_mode(const CommandLine& cl, std::FILE* err, const RecordHooks& hooks);

// The wall clock as "2026-12-23T19:13:27.125Z".
std::string utc_time_stamp();
