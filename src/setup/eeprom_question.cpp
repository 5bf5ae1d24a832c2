/*
 * Console steps for a configuration write: a yes-or-no question, a box shown during the work, and
 * a repeated read that tells whether the module answers afterwards.
 */
#include "setup/eeprom_question.hpp"

#include "link/general_commands.hpp"
#include "platform/console.hpp"
#include "setup/config_write.hpp"
#include "shell/editors.hpp"

bool ask_eeprom_write(int x, int y, const char* question)
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(x, y, question);
    for (;;) {
        const int k = read_key();
        if (k == 'y' || k == 'Y') return true;
        if (k == 'n' || k == 'N') return false;
        // Any other key beeps and waits on, so Enter or Esc never counts as a no.
        platform::console().put_char('\a');
    }
}

void open_processing_box(ScreenBox& box, const BoxLook& look, int x, int y1, int y2, const char* line1)
{
    open_box(box, look);
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(x, y1, line1);
    put_at(x, y2, "Please wait a moment.... ");
    // Without the flush the box could sit in the output buffer while the caller's work is already
    // running.
    platform::console().flush();
}

bool configuration_read_back(int address, bool at_00, const char* fail_line1)
{
    RepeatPlan plan;
    plan.tries = kReadBackTries;
    plan.pause_units = kReadBackPauseUnits;
    plan.fail_line1 = fail_line1;
    plan.fail_line2 = kPressAnyKey;
    plan.box_x = 20;
    plan.box_y = 15;
    return repeat_until_answer(plan, [&] {
               ModuleConfiguration c;
               // Only the answer counts; the configuration read is dropped.
               return read_configuration(at_00 ? 0 : address, c) == 1;
           }) == RepeatResult::accepted;
}
