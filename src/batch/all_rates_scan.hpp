#pragma once
// tavo-util --scan --all-rates: the search at each line rate in turn, for a module whose rate is
// not known.
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "batch/stop_request.hpp"
#include "model/command_line.hpp"
#include "model/module_table.hpp"

constexpr std::array<long, 8> kSearchRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

struct FoundModule {
    int address = 0;
    long rate = 0;  // the first rate it answered at
    ModuleRecord record;
    std::vector<long> also_at;  // later rates where the same module answered again
};

struct AllRatesResult {
    std::vector<FoundModule> modules;  // by rate, then in scan order
    bool stopped = false;              // a stop came before the last address of the last rate
    long stopped_rate = 0;
    int stopped_address = -1;
    std::string line_error;  // COM1 would not open at a rate: the search ended there
};

// Told after each address: the rate, the address and the modules found at all rates so far.
using AllRatesProgress = std::function<void(long rate, int address, int found)>;

// Searches 0..highest at every rate of kSearchRates on the open line, leaving it at the last rate
// tried. A module seen again at a later rate with the very same record is one module on a line that
// does not follow the rate set: it is listed once, the other rate in also_at. A different record at
// the same address is a second module and gets its own entry.
AllRatesResult scan_all_rates(int highest, const AllRatesProgress& progress, const StopCheck& stop);

// The mode: the list (one line a module: the rate, then the module log's line; or a JSON array) to
// `out` or into --output, which only a finished search replaces. Exit status 0 modules found, 1 none,
// 2 the line or the output cannot be had.
int run_all_rates_mode(const CommandLine& cl, std::FILE* out, std::FILE* err, const StopCheck& stop);
