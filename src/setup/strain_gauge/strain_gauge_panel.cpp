/*
 * Paints the alarm settings and the four output digits of a session's module at fixed screen
 * cells. The first draw puts labels and values up together; later redraws overwrite one value at a
 * time, so a highlight can move without touching the labels. Alarm values come from the working
 * copy and the clear request from the session, while the digits follow the bit pattern the caller
 * passes.
 */
#include "setup/strain_gauge/strain_gauge_panel.hpp"
#include "setup/common/work_area.hpp"

#include "setup/common/setting_panels.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

struct Place {
    int x, y;
};
// Indexed by output number, which is also the bit number in draw_gauge_outputs.
constexpr Place kOutputPlaces[4] = {{33, 7}, {55, 7}, {33, 8}, {55, 8}};

}  // namespace

void draw_gauge_alarm_panel(const SetupSession& session)
{
    const ModuleRecord& c = session.working;
    const char* labels[] = {"Alarm setting   : ", "High alarm value: ", "Low alarm value : ", "Clear latch alarm: "};
    set_colours(Colour::Yellow, Colour::Blue, 0);
    for (int i = 0; i < 4; ++i) put_at(40, 11 + i, labels[i]);
    put_white(62, 11, c.alarm_enabled == 0 ? "Disable" : c.alarm_latch ? "Latch   " : "Momentary");
    put_white(62, 12, format_limit(c, c.high_alarm).c_str());
    put_white(62, 13, format_limit(c, c.low_alarm).c_str());
    put_white(63, 14, session.requests.gauge_clear_latch ? "Yes" : "No ");
}

void draw_gauge_alarm_item(const SetupSession& session, int item, bool current)
{
    const ModuleRecord& c = session.working;
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
    switch (item) {
    // The three mode texts are padded to nine characters, so a shorter one wipes out "Momentary"
    // and its highlight.
    case 0: put_at(62, 11, c.alarm_enabled == 0 ? "Disable  " : c.alarm_latch ? "Latch    " : "Momentary"); break;
    case 1: put_at(62, 12, format_limit(c, c.high_alarm).c_str()); break;
    case 2: put_at(62, 13, format_limit(c, c.low_alarm).c_str()); break;
    case 3: put_at(62, 14, session.requests.gauge_clear_latch ? "Yes" : "No "); break;
    default: break;
    }
}

void draw_gauge_outputs(int bits, int current)
{
    for (int i = 0; i < 4; ++i) {
        const Place p = kOutputPlaces[i];
        put_white(p.x, p.y, "  ");
        if (i == current) set_colours(Colour::White, Colour::Red, 1);
        // Bit i becomes the digit of output i: bits = 5 shows 1, 0, 1, 0 for DO0 to DO3.
        const char digit[2] = {char('0' + ((bits >> i) & 1)), '\0'};
        put_at(p.x, p.y, digit);
    }
}
