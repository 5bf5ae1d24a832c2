#pragma once
// Commands of the counter/frequency modules 6890 and 6890D (range 0x50 counter, 0x51 frequency,
// 0x52 rpm). Every operation returns 1 on success and 0 on failure, with the reason in CommStatus;
// outputs are left unchanged on failure. `counter` is 0 or 1; `level` is kHighLevel or kLowLevel.
#include <cstdint>
#include <string>

struct ModuleRecord;

constexpr int kHighLevel = 0;
constexpr int kLowLevel = 1;

int read_counter_value(int address, int counter, std::uint32_t& value);      // #AAN
int read_counter_running(int address, int counter, int& state);              // $AA5N
int set_counter_running(int address, int counter, int state);                // $AA5N1 / $AA5N0
int clear_counter(int address, int counter);                                 // $AA6N
int read_max_count(int address, int counter, std::uint32_t& value);          // $AA3N
int set_max_count(int address, int counter, std::uint32_t value);            // $AA3Nhhhhhhhh
int read_alarm_limit_0(int address, std::string& text);                      // @AARP, decimal text
int read_alarm_limit_1(int address, std::string& text);                      // @AARA
int set_counter_alarm_limit(int address, std::uint32_t value, int counter);  // @AAPA / @AASA
int read_preset_value(int address, int counter, std::string& text);          // @AAG0 / @AAG1
int set_preset_value(int address, std::uint32_t value, int counter);         // @AAP0 / @AAP1
// Enables (bit `counter` of flags set) or disables the alarm of one counter: @AAEAN / @AADAN.
int set_counter_alarm_state(int address, int counter, int flags);
// @AADI on a 6890: the state digit (alarm enable bits), the DO byte (first) and the DI byte (second).
int read_counter_alarm_and_dio(int address, int& second_byte, int& first_byte, int& state);
int read_trigger_level(int address, int level, float& volts);  // $AA1H / $AA1L
// $AA1H and $AA1L with a configuration read-back between them; 1 when both were accepted.
int set_trigger_levels(int address, float high_volts, float low_volts);
int read_min_width(int address, int level, std::uint32_t& microseconds);  // $AA0H / $AA0L
// 0 without sending when either width is outside 2..65535.
int set_min_widths(int address, long high_us, long low_us);
int read_gate_level(int address, int& digit);  // $AAA
int set_gate_level(int address, int digit);
int read_filter_state(int address, int& digit);  // $AA4
int set_filter_state(int address, int digit);
int read_input_signal(int address, int& digit);  // $AAB
int set_input_signal(int address, int digit);
int read_led_config(int address, int& digit);  // $AA8 (6890D)
// $AA9 with the six-character field of the text's number; 0 without sending below 0, above 99999
// or for a text that holds no finite number.
int set_led_value(int address, const char* value_text);

// The six-character display field: integer digits, point, fraction digits, five digits in all.
bool counter_led_field(double value, char* out7);

// Bound of the configuration read-back inside set_trigger_levels.
constexpr int kTriggerReadbackTries = 20;

// What the search reads once into the record of a found counter module: widths, trigger levels,
// maximum counts, display setting (-1 when the module does not answer it), input signal, and in
// counter mode the run states, gate level and filter, else the frequency gate from format_byte.
void counter_read_record(int address, ModuleRecord& record, std::uint8_t format_byte);
// The two counter alarm limits into alarm_limit[0] and [1].
void counter_read_alarm_limits(int address, ModuleRecord& record);
