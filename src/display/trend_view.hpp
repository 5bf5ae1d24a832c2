#pragma once
// The trend of one module's main value: the last sweeps of the Run display as a chart of block
// characters, one column a sweep, with the scale, the minimum, the maximum, the last value and its
// unit, and the module's alarm limits as lines. A sweep without a reading is a blank column.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "display/run_rules.hpp"
#include "model/module_table.hpp"

// One chart's width: the history keeps no more, so it is bounded by design (80 samples of 16 bytes a
// module, about 1.3 KB with its unit; at most 256 modules, under 350 KB, made only for the modules
// the display has read and dropped when it ends). Values stay double: a count needs 32 bits.
constexpr int kTrendSweeps = 80;

struct TrendSample {
    double value = 0;
    bool valid = false;
};

struct TrendTrack {
    std::array<TrendSample, kTrendSweeps> ring{};
    int count = 0;  // samples kept, at most kTrendSweeps
    int next = 0;   // where the next one goes
    std::string unit;
    int hex_digits = 0;

    void add(const RunReading& reading);
    // i = 0 the oldest kept .. count - 1 the newest.
    const TrendSample& at(int i) const;
};

class RunHistory {
public:
    void add(int address, const RunReading& reading);
    // Null for a module with no sweep yet.
    const TrendTrack* track(int address) const;

private:
    std::array<std::unique_ptr<TrendTrack>, kModuleAddresses> tracks_;
};

// The module's alarm limits in the unit of its readings; false where it has none to draw.
bool trend_limits(int address, double& high, double& low);

// The whole screen of the trend of the module at an address.
void draw_trend(int address, const TrendTrack* track);

// The trend view over the page on show, from the first module of the page: Up and Down go to the
// previous and next module, Esc returns. It goes on sweeping the page into the history.
// row_address(i) gives the address of row i of the page, -1 for none.
class RunSweep;
void run_trend_view(RunHistory& history, const std::function<int(int)>& row_address, RunSweep& sweep);
