/*
 * Polls a module with configuration reads until one succeeds, the user gives up or the tries run
 * out, using address 0 when the record says it answers there.
 */
#include "setup/read_back.hpp"

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "setup/config_write.hpp"
#include "shell/module_table.hpp"

RepeatResult read_back_configuration(const ModuleRecord& module, int address)
{
    const int at = module.answers_at_00 == 1 ? 0 : address;
    RepeatPlan plan;
    plan.tries = kReadBackTries;
    plan.pause_units = kReadBackPauseUnits;
    plan.box_x = 20;
    plan.box_y = 15;
    ScopedTimeout wait(2);
    return repeat_until_answer(plan, [at] {
        ModuleConfiguration c;
        return read_configuration(at, c) == 1;
    });
}
