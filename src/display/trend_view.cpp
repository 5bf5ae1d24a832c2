/*
 * Records the main value of the modules on the page, sweep by sweep, and draws one module's record
 * as a bar chart in character cells. run_trend_view polls the rows through the caller's sweep and
 * puts each reading into the history, which makes a ring of samples for an address at its first
 * reading. draw_trend then reads that ring from oldest to newest, fits a scale to the valid
 * samples and the alarm limits, and paints the whole screen anew. History and sweep belong to the
 * caller, so samples and the carried timeout count outlast the view.
 */
#include "display/trend_view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/run_display.hpp"
#include "display/run_rules.hpp"
#include "link/code_tables.hpp"
#include "model/keycodes.hpp"
#include "network/module_list.hpp"
#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kChartTop = 4;
constexpr int kChartRows = 20;  // rows 4..23, two levels a cell (a lower half block)
constexpr int kLevels = 2 * kChartRows;
constexpr std::uint8_t kFull = 0xDB, kLowerHalf = 0xDC, kLine = 0xC4;
constexpr platform::Nanos kIdleSweepWait = 100'000'000;

std::string trimmed(const std::string& s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Writes a number as the Run display would, without its padding, so that the scale, the limits and
// the readings look alike.
std::string number_text(int address, const TrendTrack& t, double v)
{
    char text[40];
    if (t.hex_digits > 0) {
        // Through a signed long, so that a negative value keeps its low bits: -1 shows as FFFF
        // with four digits.
        const unsigned word = unsigned(long(v));
        if (t.hex_digits >= 4) std::snprintf(text, sizeof text, "%04X", word & 0xFFFFu);
        else std::snprintf(text, sizeof text, "%02X", word & 0xFFu);
        return text;
    }
    const std::string shown = trimmed(format_run_value(address, v));
    if (!shown.empty()) return shown;
    // For formats that format_run_value leaves empty: 12 is written as "12", 12.5 as "12.500".
    std::snprintf(text, sizeof text, v == std::floor(v) ? "%.0f" : "%.3f", v);
    return text;
}

// 1..kLevels: the lowest reading still shows half a cell.
int level_of(double v, double lo, double hi)
{
    // hi must be above lo; draw_trend widens a flat scale before it calls this.
    const double f = (v - lo) / (hi - lo);
    // With 40 levels, the bottom of the scale gives 1, the middle 21 (19.5 rounds to 20) and the
    // top 40.
    return 1 + int(std::lround(std::clamp(f, 0.0, 1.0) * (kLevels - 1)));
}

// Two levels share a row: 1 and 2 are on row 23, 3 and 4 on row 22, 39 and 40 on row 4.
int chart_row_of(int level) { return kChartTop + kChartRows - 1 - (level - 1) / 2; }

void chart_colours() { set_colours(Colour::White, Colour::Blue, 0); }
void limit_colours() { set_colours(Colour::Yellow, Colour::Blue, 1); }

void put_glyph(int x, int y, std::uint8_t c)
{
    const char text[2] = {char(c), 0};
    put_at(x, y, text);
}

std::string heading(int address)
{
    const ModuleRecord& r = module_record(address);
    char text[64];
    // The precision stops at the size of the name field, so a name that fills it needs no closing
    // zero.
    std::snprintf(text, sizeof text, " Trend   %3d(%02XH)  %.*s", address & 0xFF, address & 0xFF, int(sizeof r.name),
                  r.name);
    return text;
}

}  // namespace

void TrendTrack::add(const RunReading& reading)
{
    // A failed reading takes a place too, which keeps the columns in step with the sweeps.
    ring[std::size_t(next)] = TrendSample{reading.value, reading.valid};
    next = (next + 1) % kTrendSweeps;
    count = std::min(count + 1, kTrendSweeps);
    // Unit and digits change on a valid reading only; one failed sweep would otherwise strip the
    // unit from the older values.
    if (reading.valid) {
        unit = reading.unit;
        hex_digits = reading.hex_digits;
    }
}

const TrendSample& TrendTrack::at(int i) const
{
    // i must be in 0..count - 1. Adding the ring size keeps the index from going negative: with 80
    // kept and next at 5, i = 0 gives 5, the oldest, and i = 79 gives 4, the newest.
    return ring[std::size_t((next - count + i + kTrendSweeps) % kTrendSweeps)];
}

void RunHistory::add(int address, const RunReading& reading)
{
    if (address < 0 || address >= kModuleAddresses) return;
    auto& t = tracks_[std::size_t(address)];
    if (!t) t = std::make_unique<TrendTrack>();
    t->add(reading);
}

// The history keeps ownership; the pointer holds as long as the history lives, and later readings
// change the same track.
const TrendTrack* RunHistory::track(int address) const
{
    if (address < 0 || address >= kModuleAddresses) return nullptr;
    return tracks_[std::size_t(address)].get();
}

// high and low are left untouched when the answer is false, so the caller must test it before
// using them.
bool trend_limits(int address, double& high, double& low)
{
    const ModuleRecord& r = module_record(address);
    const bool single = r.model_code == model::M6831 || r.model_code == model::M6832 || r.model_code == model::M6834D ||
                        r.model_code == model::M6836;
    // The limits are engineering values: a reading in another format or scaled is not on their scale.
    if (!single || r.alarm_enabled == 0 || r.data_format != 0 || r.scaling_on != 0) return false;
    high = r.high_alarm;
    low = r.low_alarm;
    return true;
}

void draw_trend(int address, const TrendTrack* track)
{
    const ModuleRecord& r = module_record(address);
    set_colours(Colour::Black, Colour::LightGrey, 0);
    fill_rect(1, 1, 80, 1);
    put_at(1, 1, heading(address).c_str());
    put_at(59, 1, r.range_code == 0x53 ? slot_summary_text(address).c_str() : range_name(r.range_code + r.io_subtype));
    chart_colours();
    // Blanks rows 2 to 23, which is why the chart loop below can skip its empty cells.
    fill_rect(1, 2, 80, kChartTop + kChartRows - 1);
    // The chart takes row 23: the keys have row 24 alone.
    set_colours(Colour::Black, Colour::LightGrey, 0);
    fill_rect(1, 24, 80, 24);
    put_at(3, 24, "<UP/DOWN> previous / next module     <ESC> back to the Run display    <F1> help");
    show_help_line("Trend: one column a sweep, the newest at the right");

    double high = 0, low = 0;
    const bool limits = trend_limits(address, high, low);
    bool any = false;
    double lo = 0, hi = 0, min = 0, max = 0, last = 0;
    const int count = track ? track->count : 0;
    for (int i = 0; i < count; ++i) {
        const TrendSample& s = track->at(i);
        if (!s.valid) continue;
        min = any ? std::min(min, s.value) : s.value;
        max = any ? std::max(max, s.value) : s.value;
        // The last valid reading, which may be older than the newest sweep.
        last = s.value;
        any = true;
    }
    // Also covers a null track: past this point at least one valid sample exists, so the track can
    // be dereferenced.
    if (!any) {
        put_at(3, 2, "No reading yet");
        return;
    }
    const TrendTrack& t = *track;
    const std::string unit = t.unit.empty() ? "" : " " + t.unit;
    lo = min, hi = max;
    // Both limits widen the scale, so their lines stay on the chart even when the readings are far
    // from them.
    if (limits) lo = std::min({lo, high, low}), hi = std::max({hi, high, low});
    // Equal readings would make level_of divide by zero. A steady 50 is drawn on 45 to 55, a
    // steady 0 on -1 to 1.
    if (hi - lo < 1e-9) {
        const double d = std::fabs(hi) > 0 ? std::fabs(hi) / 10 : 1;
        lo -= d, hi += d;
    }
    const std::string values = "Last " + number_text(address, t, last) + unit + "     Min " +
                               number_text(address, t, min) + "     Max " + number_text(address, t, max);
    put_at(3, 2, values.c_str());
    std::string scale = "Scale " + number_text(address, t, lo) + " to " + number_text(address, t, hi) + unit;
    if (limits)
        scale += "     High limit " + number_text(address, t, high) + "     Low limit " + number_text(address, t, low);
    put_at(3, 3, scale.c_str());

    const int high_row = limits ? chart_row_of(level_of(high, lo, hi)) : 0;
    const int low_row = limits ? chart_row_of(level_of(low, lo, hi)) : 0;
    // The samples end at column 80: a single one has that column alone, 80 of them start at column
    // 1.
    const int first_column = 80 - count + 1;
    for (int x = 1; x <= 80; ++x) {
        const int i = x - first_column;
        const TrendSample* s = i >= 0 ? &t.at(i) : nullptr;
        const int level = s && s->valid ? level_of(s->value, lo, hi) : 0;
        for (int k = 0; k < kChartRows; ++k) {
            const int y = kChartTop + kChartRows - 1 - k;
            const bool on_limit = limits && (y == high_row || y == low_row);
            // k counts cells from the bottom. Level 5 fills cells 0 and 1, puts a half block in
            // cell 2 and leaves the rest empty.
            std::uint8_t c = level >= 2 * k + 2 ? kFull : level == 2 * k + 1 ? kLowerHalf : 0;
            if (!c && !on_limit) continue;
            if (!c) c = kLine;
            // A bar crossing a limit takes the limit's colour in that cell, so the line remains
            // visible through it.
            if (on_limit) limit_colours();
            else chart_colours();
            put_glyph(x, y, c);
        }
    }
    chart_colours();
}

void run_trend_view(RunHistory& history, const std::function<int(int)>& row_address, RunSweep& sweep)
{
    const HelpTopic topic(HelpScreen::trend);
    // The rows of the page that hold a module; the trend steps through them.
    const auto step = [&](int from, int by) {
        for (int n = 1; n <= kListPageSize; ++n) {
            // Wraps both ways: from row 0 upwards it goes to the last row. Twice the page size is
            // added because by * n can be as low as minus one page.
            const int i = (from + by * n + kListPageSize * 2) % kListPageSize;
            if (row_address(i) >= 0) return i;
        }
        // No row holds a module; the row given comes back, and the caller tests for that.
        return from;
    };
    int current = row_address(0) >= 0 ? 0 : step(0, 1);
    if (row_address(current) < 0) return;
    draw_trend(row_address(current), history.track(row_address(current)));
    for (;;) {
        bool talked = false;
        for (int i = 0; i < kListPageSize; ++i) {
            const int a = row_address(i);
            if (a >= 0) {
                RunReading reading;
                // The call stands left of the || so that it is made for each module; the other way
                // round, sampling would stop after the first module that talked.
                talked = sample_run_row(sweep, a, reading) || talked;
                history.add(a, reading);
            }
            // Looked at after each row, not each sweep, so a key waits for one module's
            // transactions at most.
            if (!key_pressed()) continue;
            const int k = take_key();
            if (k == key::Esc) return;
            if (k == key::Up) current = step(current, -1);
            else if (k == key::Down) current = step(current, 1);
            draw_trend(row_address(current), history.track(row_address(current)));
        }
        draw_trend(row_address(current), history.track(row_address(current)));
        // Without a transaction nothing slows the loop down, so it waits up to 100 ms for a key
        // instead of spinning.
        if (!talked) {
            auto& clk = platform::clock();
            platform::keyboard().wait_key(clk.now() + kIdleSweepWait);
        }
    }
}
