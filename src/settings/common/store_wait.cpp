/*
 * Passes the store time to the lent function, or to delay_units without one; nested guards must be
 * destroyed newest first.
 */
#include "settings/common/store_wait.hpp"

#include <utility>

#include "model/timing.hpp"

namespace {

std::function<void(int)> Shown;

}  // namespace

void store_wait(int units)
{
    if (Shown) Shown(units);
    else delay_units(units);
}

StoreWaitShown::StoreWaitShown(std::function<void(int units)> wait) : previous_(std::move(Shown))
{
    Shown = std::move(wait);
}

StoreWaitShown::~StoreWaitShown() { Shown = std::move(previous_); }
