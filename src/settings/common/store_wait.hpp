#pragma once
// The time a module takes to store a setting in its EEPROM: a sleep to a deadline on the platform clock
// (delay_units). A screen that shows the wait lends its own for as long as a StoreWaitShown lives (it
// must sleep as delay_units does, in steps that add up to the same deadline).
#include <functional>

void store_wait(int units);

class StoreWaitShown {
public:
    explicit StoreWaitShown(std::function<void(int units)> wait);
    ~StoreWaitShown();
    StoreWaitShown(const StoreWaitShown&) = delete;
    StoreWaitShown& operator=(const StoreWaitShown&) = delete;

private:
    std::function<void(int)> previous_;
};
