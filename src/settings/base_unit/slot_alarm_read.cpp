#include "settings/base_unit/slot_alarm_read.hpp"

#include "link/base_unit_commands.hpp"
#include "link/link_state.hpp"

int read_channel_alarm(int address, int slot, int channel, ChannelAlarm& alarm)
{
    ScopedTimeout wait(40);
    int ok = 1;
    for (int side : {kHighSide, kLowSide})
        ok &= slot_read_alarm_mode(address, slot, channel, kSideLetter[side], alarm.state[side]) == 1;
    for (int side : {kHighSide, kLowSide}) {
        std::string text;
        if (slot_read_alarm_limit(address, slot, channel, kSideLetter[side], text) == 1) alarm.limit[side] = text;
        else ok = 0;
    }
    for (int side : {kHighSide, kLowSide}) {
        char k = alarm.out_slot[side], n = alarm.out_channel[side];
        if (slot_read_alarm_output(address, slot, channel, kSideLetter[side], k, n) == 1) {
            alarm.out_slot[side] = k;
            alarm.out_channel[side] = n;
        } else {
            ok = 0;
        }
    }
    return ok;
}

const char* alarm_state_text(int state)
{
    static const char* const kTexts[3] = {"Disable  ", "Momentary", "Latch    "};
    return state >= 0 && state < 3 ? kTexts[state] : "         ";
}
