#pragma once
// One channel's high and low alarm of an input card in a base unit, as the unit reports it, and the
// texts the alarm screens show of it.
#include <string>

// Side 0 the high alarm, side 1 the low alarm.
constexpr int kHighSide = 0;
constexpr int kLowSide = 1;
constexpr char kSideLetter[2] = {'H', 'L'};

struct ChannelAlarm {
    int state[2] = {0, 0};  // kSlotAlarmDisabled, kSlotAlarmMomentary, kSlotAlarmLatching
    std::string limit[2];   // as the unit sent it
    // The digital output the alarm drives: slot '0'..'3', channel '0'..'9' or ':'..'?' for 10..15;
    // '*' and '*' when none; '\0' while never read.
    char out_slot[2] = {'\0', '\0'};
    char out_channel[2] = {'\0', '\0'};

    bool connected(int side) const { return !(out_slot[side] == '*' && out_channel[side] == '*'); }
};

// The six reads (mode, limit, output; high then low), each with TimeoutCount 40. A read that fails
// leaves its part as it was. 1 when all six succeeded, else 0.
int read_channel_alarm(int address, int slot, int channel, ChannelAlarm& alarm);

// "Disable  ", "Momentary", "Latch    "; blanks for a state the unit never gave.
const char* alarm_state_text(int state);
// An output channel character as a number: 0..15, the code minus '0' for any other character.
inline int output_channel_number(char c) { return c - '0'; }
