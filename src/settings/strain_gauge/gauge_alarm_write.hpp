#pragma once
// The 6836's alarm written without a screen: its alarm page and a restore of a backup both write
// through it.
#include <functional>

struct GaugeAlarm {
    int enabled = 0, latching = 0;
    float high = 0, low = 0;
    int range_code = 0;        // the decimals of the limits
    bool clear_latch = false;  // clear a latched alarm after the limits
};

// The mode, the high and the low limit, then the clear when
// asked; each with TimeoutCount 20, the module's busy time and the configuration read back at `from`
// (00 for a module in its INIT* state). Once the module stayed silent through one read-back, the
// commands that follow still go out but nobody waits for it again. `refused` is told the failure text
// of each command the module refused (and of a clear asked of an alarm that is not latching). True
// when every command was taken.
bool write_gauge_alarm(int address, int from, const GaugeAlarm& alarm,
                       const std::function<void(const char* failure)>& refused);
