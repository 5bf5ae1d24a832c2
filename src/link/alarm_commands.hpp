#pragma once
// Alarm, digital I/O status and event counter commands of the single-channel input modules.
#include <string>

enum AlarmMode { kAlarmOff = 0, kAlarmMomentary = 1, kAlarmLatching = 2 };
enum class LimitSide { high, low };

// @AADI -> !AASOOII: S "0" off, "1" momentary, "2" latching; OO the outputs, II the inputs.
int read_alarm_and_dio(int address, int& di, int& dout, int& alarm_on, int& latch);
// @AAEAL, @AAEAM or @AADA -> !AA.
int set_alarm_mode(int address, int mode);
// @AAHI or @AALO and the value field of the number in value_text -> !AA, sent with TimeoutCount 5 (the
// caller's count is back afterwards). The field follows the range's decimal places, or the scaled form when
// the module's record has scaling on. 0 without sending when the value does not fit or the text holds
// no finite number.
int set_alarm_limit(int address, const char* value_text, int range_code, LimitSide side);
// @AARH or @AARL -> !AA and seven characters that begin with a finite decimal number (CommStatus 3
// for "nan", "inf", "1e39" or no number).
int read_alarm_limit(int address, std::string& text, LimitSide side);
// @AACA -> !AA.
int clear_latched_alarm(int address);
// @AARE -> !AA and five decimal digits.
int read_event_counter(int address, long& count);
// @AACE -> !AA.
int clear_event_counter(int address);
