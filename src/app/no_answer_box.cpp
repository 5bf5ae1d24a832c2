/*
 * Swaps the argument order: the reporter gets text first, message_box the position.
 */
#include "app/no_answer_box.hpp"

#include "link/repeat.hpp"
#include "shell/toolkit.hpp"

void install_no_answer_box()
{
    set_no_answer_reporter([](const char* line1, const char* line2, int x, int y) { message_box(x, y, line1, line2); });
}
