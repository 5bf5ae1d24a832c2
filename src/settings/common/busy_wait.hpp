#pragma once
// The module's busy time after a write to its EEPROM. A screen that shows the wait lends its own for
// as long as a BusyWaitShown lives (its pause must be delay_units' own); without one it is delay_units.
#include <functional>

void busy_wait(int units);

class BusyWaitShown {
public:
    explicit BusyWaitShown(std::function<void(int units)> wait);
    ~BusyWaitShown();
    BusyWaitShown(const BusyWaitShown&) = delete;
    BusyWaitShown& operator=(const BusyWaitShown&) = delete;

private:
    std::function<void(int)> previous_;
};
