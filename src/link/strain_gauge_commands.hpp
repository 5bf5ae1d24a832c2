#pragma once
// Commands of the 6836 strain-gauge module. Results: 1 success, 0 failure (reason in CommStatus);
// outputs are left unchanged on failure.
#include <string>

struct ModuleRecord;

// "#AA", as read_analog_input: 1 with the value, -1 when the reply is not a reading, -2 under range,
// -3 over range.
int gauge_read_input(int address, float& value, int data_format);
int gauge_calibrate_span(int address);  // $AA0
int gauge_calibrate_zero(int address);  // $AA1
// $AAE with a two-digit trim count in two's complement hex ("01", "FF"); other texts are not sent.
int gauge_trim_output(int address, const char* text);

enum GaugeOutputPoint { kGaugeOutputZero = 0, kGaugeOutputFull = 1, kGaugeOutputStore = 2 };
// $AAA (0 V point), $AAB (10 V point) or $AAS (store as start-up value), with TimeoutCount 100.
int gauge_calibrate_output(int address, int point);

int gauge_read_output(int address, std::string& text);  // $AA6, 7 characters that begin with a number (else 3)
int gauge_read_alarm_limit(int address, std::string& text, int high);  // @AARH (high 1) / @AARL

enum GaugeValueKind { kGaugeOutput = 1, kGaugeHighLimit = 2, kGaugeLowLimit = 3 };
// $AA7, @AAHI or @AALO with the value field: 3 decimals for the output, the alarm decimals of the
// range code for the limits. 0 without sending when the value does not fit or the text holds no
// finite number. Sent with TimeoutCount 5.
int gauge_set_value(int address, const char* value_text, int range_code, int kind);
// The seven-character field gauge_set_value sends; false when the value does not fit.
bool gauge_value_field(double value, int range_code, int kind, char* out);

// The shared alarm commands under the gauge's names: @AAEAL / @AAEAM / @AADA and @AACA.
int gauge_set_alarm_mode(int address, int enabled, int latching);
int gauge_clear_latched_alarm(int address);
// @AADOgv: group 0 for DO0 and DO1, 1 for DO2 and DO3; value 0..3, the higher output as bit 1.
int gauge_set_digital_output(int address, int value, int group);
// @AADI: the output byte (bit n = DOn), alarm on and latching from the status character.
int gauge_read_status(int address, int& do_out, int& alarm_on, int& latch);

// What the search reads once into the record: status (TimeoutCount 8) into alarm_enabled,
// alarm_latch and do_status; alarm limits (4) into high_alarm and low_alarm; the output (4) into
// scaling_limits[3].
void gauge_read_record(int address, ModuleRecord& record);
