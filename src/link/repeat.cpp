#include "link/repeat.hpp"

#include <cstdio>

#include "model/keycodes.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"

namespace {

NoAnswerReporter Reporter;

// True when the user pressed Esc since the last look; every key waiting is taken (an extended key
// is a 0 and its scan code, never an Esc).
bool esc_waiting()
{
    platform::console().flush();  // what the screen shows of the repeat so far
    platform::KeySource& kb = platform::keyboard();
    bool esc = false;
    while (kb.key_waiting()) {
        const int c = kb.read_raw();
        if (c == 0) kb.read_raw();
        else if (c == key::Esc) esc = true;
    }
    return esc;
}

}  // namespace

void set_no_answer_reporter(NoAnswerReporter reporter) { Reporter = std::move(reporter); }

void report_no_answer(const char* line1, const char* line2, int x, int y)
{
    if (Reporter) Reporter(line1, line2, x, y);
    else std::fprintf(stderr, "tavo-util: %s\n", line1);
}

RepeatResult repeat_until_answer(const RepeatPlan& plan, const std::function<bool()>& attempt)
{
    for (int n = 0; n < plan.tries; ++n) {
        if (n > 0) {
            delay_units(plan.pause_units);
            if (esc_waiting()) return RepeatResult::abandoned;
        }
        if (attempt()) return RepeatResult::accepted;
    }
    if (plan.fail_line1)
        report_no_answer(plan.fail_line1, plan.fail_line2 ? plan.fail_line2 : "", plan.box_x, plan.box_y);
    return RepeatResult::exhausted;
}
