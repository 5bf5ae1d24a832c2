/*
 * Runs a page on which two digital outputs are selected and switched by key. The state lives in
 * one local bit pair: Space flips the current output's bit and sends both bits to the module, and
 * the loop's next pass redraws the digit. Esc ends the loop and hands the pair to the caller.
 */
#include "setup/common/two_output_page.hpp"

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "model/keycodes.hpp"
#include "shell/colours.hpp"
#include "shell/editors.hpp"
#include "shell/refusal.hpp"
#include "shell/toolkit.hpp"

int run_two_output_page(const TwoOutputPage& page)
{
    show_status_lines("<UP/DOWN> channel select   <SPACE> change DO status", "<ESC> exit");
    int bits = page.bits & 3;
    int current = 0;
    auto draw = [&](int output, bool highlighted) {
        if (highlighted) set_colours(Colour::White, Colour::Red, 1);
        else set_colours(Colour::White, Colour::Blue, 0);
        const char digit[2] = {char('0' + ((bits >> output) & 1)), 0};
        put_at(59, 7 + output, digit);
    };
    for (;;) {
        draw(current, true);
        const KeyCode k = read_key();
        if (k == key::Space) {
            // The lock test is optional and comes before the flip, so a refused key changes
            // neither the bits nor the module.
            if (page.locked && page.locked(current)) {
                say_refusal(current == 0 ? "DO0: its alarm drives it, disable the alarm first"
                                         : "DO1: its alarm drives it, disable the alarm first",
                            2);
                continue;
            }
            // Flips one bit and keeps the other: bits 2 with output 0 current become 3.
            bits ^= 1 << current;
            ScopedTimeout wait(current == 0 ? 4 : 8);
            set_digital_output(page.address, bits);
        } else if (k == key::Down || k == key::Up) {
            draw(current, false);
            // With up_to_first set, Up goes to output 0 from either one; otherwise both keys swap
            // the two.
            current = k == key::Up && page.up_to_first ? 0 : 1 - current;
        } else if (k == key::Esc) {
            draw(current, false);
            return bits;
        }
    }
}
