/*
 * Turns one long delay into short ones and redraws a bar with the seconds left before each. Time
 * is counted in the caller's delay units, and their length in nanoseconds is worked out afresh
 * when needed, for both the step size and the display. The box variant opens a wait box, runs the
 * countdown inside it and closes it again.
 */
#include "shell/countdown.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kSecondsCells = 8;                // "   7.2 s"
constexpr platform::Nanos kStep = 100'000'000;  // the row is redrawn every tenth of a second

// The length of one delay unit now, as delay_units counts it.
platform::Nanos unit_nanos()
{
    // One unit is a fifth of LoopsPerTick in polls: 50 gives 10 polls, while 5 or less gives 1.
    // The result is therefore at least one poll unless the 16-bit cast wraps to 0.
    const std::int64_t polls =
        Program.LoopsPerTick > 5 ? std::int64_t(std::uint16_t(std::uint32_t(Program.LoopsPerTick) / 5u)) : 1;
    return polls * platform::kPollNanos;
}

}  // namespace

void draw_countdown(const CountdownPlace& where, int units, int left_units)
{
    const int bar = std::max(where.width - kSecondsCells, 0);
    // The product is taken in 64 bits so that long waits do not overflow. With 25 bar cells, 100
    // units and 40 left, 25 * 60 / 100 fills 15 cells.
    const int done = units > 0 ? int(std::int64_t(bar) * (units - left_units) / units) : bar;
    std::string row(std::size_t(bar), '\xB0');
    std::fill(row.begin(), row.begin() + done, '\xDB');
    const platform::Nanos left = std::int64_t(std::max(left_units, 0)) * unit_nanos();
    const std::int64_t tenths = (left + kStep / 2) / kStep;  // to the nearest tenth
    char seconds[24];
    std::snprintf(seconds, sizeof seconds, " %3lld.%lld s", static_cast<long long>(tenths / 10),
                  static_cast<long long>(tenths % 10));
    row += seconds;
    // Cuts or pads the row to the exact width, so it stays within its place and covers the
    // previous row.
    row.resize(std::size_t(std::max(where.width, 0)), ' ');
    put_at(where.x, where.y, row.c_str());
}

void wait_with_countdown(int units, const CountdownPlace& where)
{
    if (units <= 0) return;
    // Steps of whole units: their sum is the wait delay_units(units) makes.
    const int step = int(std::max<platform::Nanos>(kStep / unit_nanos(), 1));
    int left = units;
    while (left > 0) {
        draw_countdown(where, units, left);
        platform::console().flush();
        // The last step is cut to what remains: 25 units in steps of 10 run as 10, 10 and 5.
        const int now = std::min(step, left);
        delay_units(now);
        left -= now;
    }
    draw_countdown(where, units, 0);
    platform::console().flush();
}

void wait_box_with_countdown(const char* text, int x, int y, int units)
{
    const int width = std::max(int(text ? std::strlen(text) : 0), 36);
    ScreenBox box;
    wait_box(box, text, x, y, 1);
    const int left = std::min(x, 40), top = std::min(y, 14);
    set_colours(Colour::Yellow, Colour::Blue, 0);
    wait_with_countdown(units, CountdownPlace{left + 2, top + 8, width - 3});
    wait_box(box, "", 0, 0, 0);
}
