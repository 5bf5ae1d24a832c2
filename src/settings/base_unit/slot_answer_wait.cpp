#include "settings/base_unit/slot_answer_wait.hpp"

#include "link/link_state.hpp"

RepeatResult wait_for_slot_unit(const std::function<bool()>& read, const char* fail_line1)
{
    RepeatPlan plan;
    plan.tries = kSlotAnswerTries;
    plan.pause_units = kSlotAnswerPauseUnits;
    plan.fail_line1 = fail_line1;
    plan.fail_line2 = kNoAnswerLine2;
    plan.place = ReportPlace::setup_page;
    ScopedTimeout wait(kSlotAnswerTimeout);
    return repeat_until_answer(plan, read);
}
