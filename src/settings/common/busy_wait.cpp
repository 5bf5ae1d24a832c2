/*
 * Routes a wait to the lent function if one is set, else to delay_units; guards restore their
 * predecessor, so they must end in reverse order.
 */
#include "settings/common/busy_wait.hpp"

#include <utility>

#include "model/timing.hpp"

namespace {

std::function<void(int)> Shown;

}  // namespace

void busy_wait(int units)
{
    if (Shown) Shown(units);
    else delay_units(units);
}

BusyWaitShown::BusyWaitShown(std::function<void(int units)> wait) : previous_(std::move(Shown))
{
    Shown = std::move(wait);
}

BusyWaitShown::~BusyWaitShown() { Shown = std::move(previous_); }
