#pragma once
// The counter settings of a 6890/6890D in counter mode: the CN0/CN1/SIGNAL menu, the form of each
// counter, and the write of a form's settings command by command with read-backs between them.
#include <cstdint>

#include "shell/setup_skeleton.hpp"

// The session's requests: a count clear per counter, and the clearing of a latched alarm (6890D).
// A write sends a clear only while its flag is 1 and resets it; N to the EEPROM question keeps it for
// the next write of the run.
void counter_settings_menu(SetupSession& session);
void counter_setting_item(SetupSession& session, int item);

// The forms change only the session's working copy and its request flags.
void alarm_counter_form(SetupSession& session);                // 6890D counter 0
void basic_counter_form(SetupSession& session);                // 6890D counter 1
void preset_counter_form(SetupSession& session, int counter);  // 6890
// 0 after N, 1 after the sequence ran (whatever its commands answered).
int write_alarm_counter_settings(SetupSession& session);
int write_basic_counter_settings(SetupSession& session);
int write_preset_counter_settings(SetupSession& session, int counter);

// A typed number as the forms store it: the longest leading decimal number, truncated toward zero,
// its low 32 bits in two's complement; 0 for no number.
std::uint32_t counter_number_value(const char* text);
