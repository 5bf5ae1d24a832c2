#include "setup/analog_input/channel_setting.hpp"

#include <cstdio>

#include "link/general_commands.hpp"
#include "model/keycodes.hpp"
#include "setup/common/config_write.hpp"
#include "shell/editors.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kChannels = 8;

void draw_channel(int channel, int mask, bool current)
{
    set_colours(Colour::White, Colour::Blue, 0);
    char label[8];
    std::snprintf(label, sizeof label, "Ch%1d:", channel);
    put_at(40, 11 + channel, label);
    if (current) set_colours(Colour::White, Colour::Red, 1);
    put_at(46, 11 + channel, (mask >> channel) & 1 ? "Enable " : "Disable");
}

}  // namespace

void edit_channel_setting(int address, int& mask)
{
    const int remembered = mask;
    show_status_lines("<SPACE> change channel status     <UP/DOWN> select channel", "<ESC> exit       <ENTER> confirm");
    // What the module holds now; a failed read keeps the mask the menu read.
    if (int now = 0; read_channel_enable(address, now) == 1) mask = now;
    int current = 0;
    for (int c = 0; c < kChannels; ++c) draw_channel(c, mask, c == current);
    for (;;) {
        const KeyCode k = read_key();
        if (k == ' ') {
            mask ^= 1 << current;
            draw_channel(current, mask, true);
        } else if (k == key::Up || k == key::Down) {
            draw_channel(current, mask, false);
            current = k == key::Up ? (current + kChannels - 1) % kChannels : (current + 1) % kChannels;
            draw_channel(current, mask, true);
        } else if (k == key::Esc) {
            mask = remembered;
            return;
        } else if (k == key::Enter) {
            if (set_channel_enable(address, mask) != 1) {
                message_box(20, 15, "Channel setting failure", "Press any key to continue");
                mask = remembered;
            }
            // The module writes its EEPROM whether or not the answer came through.
            read_configuration_back(wire_address(module_record(address), address));
            return;
        }
    }
}
