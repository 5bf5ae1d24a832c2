#include "setup/digital/digital_output_page.hpp"

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "shell/editors.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

// The 6876 and 6878 repeat the output command until it is acknowledged: 20 tries, each its wait of
// TimeoutCount 6 and 120 ms apart, give a busy module about three seconds, ten times the longest a
// module is silent after an EEPROM write.
constexpr int kOutputTries = 20;
constexpr int kOutputPauseUnits = 100;

// The single-output form of the output command: BB = A0 + channel, DD = 00 or 01.
bool switch_output(int address, int channel, int on) { return write_digital_output(address, 0xA0 + channel, on) == 1; }

}  // namespace

void edit_digital_output_page(int address, const DigitalMember& member, DigitalData& data)
{
    const DigitalOutputs& o = member.outputs;
    if (o.count == 0) return;
    show_status_lines(o.help1, "<ESC> exit");
    int current = 0;
    o.draw(data, current, true);
    for (;;) {
        KeyCode k = 0;
        if (o.reads_while_waiting) {
            read_digital_data(address, member, data, o.timeout, o.refresh);
            if (!key_pressed()) continue;
            k = take_key();
        } else {
            k = read_key();
        }
        if (k == key::Esc) {
            o.draw(data, current, false);
            return;
        }
        if (k == key::Left || k == key::Right) {
            o.draw(data, current, false);
            current = k == key::Left ? (current + o.count - 1) % o.count : (current + 1) % o.count;
            o.draw(data, current, true);
        } else if (k == key::Space) {
            const OutputBit p = o.place(current);
            std::uint8_t& byte = data.bytes[p.byte];
            byte = std::uint8_t(byte ^ (1u << p.bit));
            const int on = (byte >> p.bit) & 1;
            ScopedTimeout wait(o.timeout);
            if (o.repeats_until_acknowledged) {
                RepeatPlan plan;
                plan.tries = kOutputTries;
                plan.pause_units = kOutputPauseUnits;
                // This page does not read the module back: a switch it never acknowledged must not
                // stay on the screen as done.
                if (repeat_until_answer(plan, [&] { return switch_output(address, current, on); }) !=
                    RepeatResult::accepted)
                    byte = std::uint8_t(byte ^ (1u << p.bit));
            } else {
                // Sent once; the page's next read shows what the module really has.
                switch_output(address, current, on);
            }
            o.draw(data, current, true);
        }
    }
}
