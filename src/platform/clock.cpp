/*
 * Reads and sleeps on the monotonic system clock, which setting the time of day does not move, and
 * holds the program's current Clock.
 */
#include "platform/clock.hpp"

#include <cerrno>
#include <ctime>

namespace platform {

Nanos RealClock::now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Nanos(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void RealClock::sleep_until(Nanos t)
{
    timespec ts{};
    ts.tv_sec = t / 1'000'000'000;
    ts.tv_nsec = t % 1'000'000'000;
    // The deadline is absolute, so a sleep broken by a signal resumes without drift.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
}

namespace {
RealClock real_clock;
Clock* current = &real_clock;
}  // namespace

Clock& clock() { return *current; }
void set_clock(Clock* c) { current = c ? c : &real_clock; }

}  // namespace platform
