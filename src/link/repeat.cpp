/*
 * Runs an attempt a bounded number of times and passes the failure text to the installed reporter,
 * or to standard error without one. Both hooks are shared by the whole program and stay until
 * replaced.
 */
#include "link/repeat.hpp"

#include <cstdio>

#include "model/timing.hpp"

namespace {

NoAnswerReporter Reporter;
AbandonCheck Abandoned;

}  // namespace

void set_no_answer_reporter(NoAnswerReporter reporter) { Reporter = std::move(reporter); }

void set_abandon_check(AbandonCheck check) { Abandoned = std::move(check); }

void report_no_answer(const char* line1, const char* line2, ReportPlace place)
{
    if (Reporter) Reporter(line1, line2, place);
    else std::fprintf(stderr, "tavo-util: %s\n", line1);
}

RepeatResult repeat_until_answer(const RepeatPlan& plan, const std::function<bool()>& attempt)
{
    for (int n = 0; n < plan.tries; ++n) {
        if (n > 0) {
            // The first attempt runs without pause or abandon check, and an abandoned repeat
            // returns unreported.
            delay_units(plan.pause_units);
            if (Abandoned && Abandoned()) return RepeatResult::abandoned;
        }
        if (attempt()) return RepeatResult::accepted;
    }
    if (plan.fail_line1) report_no_answer(plan.fail_line1, plan.fail_line2 ? plan.fail_line2 : "", plan.place);
    return RepeatResult::exhausted;
}
