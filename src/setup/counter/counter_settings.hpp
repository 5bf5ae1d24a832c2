#pragma once
// The counter settings of a 6890/6890D in counter mode: the CN0/CN1/SIGNAL menu, the form of each
// counter, and the write of a form's settings command by command with read-backs between them.
#include <cstdint>

// Program-wide requests: a count clear per counter, and the clearing of a latched alarm (6890D).
// A write sends a clear only while its flag is 1 and resets it; N to the EEPROM question keeps it.
extern std::int16_t ClearCountRequest[2];
extern std::int16_t ClearLatchRequest;

void counter_settings_menu(int address);
void counter_setting_item(int item, int address);

// The forms change only SetupWorkingCopy and the request flags.
void alarm_counter_form(int address);                // 6890D counter 0
void basic_counter_form(int address);                // 6890D counter 1
void preset_counter_form(int address, int counter);  // 6890
// 0 after N, 1 after the sequence ran (whatever its commands answered).
int write_alarm_counter_settings();
int write_basic_counter_settings();
int write_preset_counter_settings(int counter);

// A typed number as the forms store it: the longest leading decimal number, truncated toward zero,
// its low 32 bits in two's complement; 0 for no number.
std::uint32_t counter_number_value(const char* text);

// Forget the request flags (tests).
void reset_counter_settings_state();
