#pragma once
// The 6834D's linear scaling written without a screen: its scaling page and a restore of a backup both
// write through it.
#include <functional>

struct LinearScaling {
    int enable = 0;
    float module_low = 0, module_high = 0;  // the module input limits
    float scale_low = 0, scale_high = 0;    // what they are shown as
};

// Where the write stopped.
enum class ScalingWrite { done, unsettled, enable_failed, limits_failed, range_failed };

// The module's busy time by its range (the record's) and the configuration read back at `from` (00 for
// a module in its INIT* state); then the enable flag, a pause, the module input limits and the scaling
// range, each with TimeoutCount 80 and the read-back until the module answers. The record follows every
// step the module took: a later failure leaves the module scaled, and the limit commands and readings
// must know it. `refused` is told the step's failure text when the module refuses a command; with
// report_silence the read-back reports the text when the module stays silent (else nobody is told).
ScalingWrite write_linear_scaling(int address, int from, const LinearScaling& s,
                                  const std::function<void(const char* failure)>& refused, bool report_silence);
