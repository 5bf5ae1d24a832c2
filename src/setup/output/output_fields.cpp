/*
 * Wraps the range and slew-rate pick lists as page fields. Both share one key loop, which differs
 * only in the list that Enter opens.
 */
#include "setup/output/output_fields.hpp"

#include "model/keycodes.hpp"
#include "shell/editors.hpp"

namespace {

template <typename Open>
int list_field(Open open)
{
    cursor_on();
    for (;;) {
        const KeyCode k = read_key();
        // -2 marks a key without meaning here and keeps the loop waiting. Enter yields 1 even when
        // the list was left without a choice, because the pick's own result is dropped.
        int result = -2;
        if (k == key::Enter) {
            cursor_off();
            open();
            result = 1;
        } else if (k == key::Down) {
            result = 1;
        } else if (k == key::Up) {
            result = 0;
        } else if (k == key::Esc) {
            result = -1;
        }
        if (result != -2) {
            cursor_off();
            return result;
        }
    }
}

}  // namespace

int pick_output_range(ModuleRecord& copy) { return open_pick_list(copy, pick::OutputRange); }

int pick_slew_rate(ModuleRecord& copy, const PickContext& context)
{
    return open_pick_list(copy, pick::SlewRate, context);
}

int output_range_field(ModuleRecord& copy)
{
    return list_field([&] { pick_output_range(copy); });
}

int slew_rate_field(ModuleRecord& copy, const PickContext& context)
{
    return list_field([&] { pick_slew_rate(copy, context); });
}
