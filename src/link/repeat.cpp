#include "link/repeat.hpp"

#include "shell/editors.hpp"
#include "shell/keycodes.hpp"
#include "shell/timing.hpp"
#include "shell/toolkit.hpp"

namespace {

NoAnswerReporter Reporter;

// True when the user pressed Esc since the last look; every key waiting is taken.
bool esc_waiting()
{
    bool esc = false;
    while (key_pressed())
        if (take_key() == key::Esc) esc = true;
    return esc;
}

}  // namespace

void set_no_answer_reporter(NoAnswerReporter reporter) { Reporter = std::move(reporter); }

void report_no_answer(const char* line1, const char* line2, int x, int y)
{
    if (Reporter) Reporter(line1, line2, x, y);
    else message_box(x, y, line1, line2);
}

RepeatResult repeat_until_answer(const RepeatSpec& plan, const std::function<bool()>& attempt)
{
    for (int n = 0; n < plan.tries; ++n) {
        if (n > 0) {
            delay_units(plan.pause_units);
            if (esc_waiting()) return RepeatResult::abandoned;
        }
        if (attempt()) return RepeatResult::accepted;
    }
    if (plan.fail_line1) report_no_answer(plan.fail_line1, plan.fail_line2 ? plan.fail_line2 : "", plan.box_x, plan.box_y);
    return RepeatResult::exhausted;
}
