#pragma once
// The counter module's setting commands without their screens: its counter forms, its filter page and
// a restore of a backup all write through these.
#include <cstdint>
#include <functional>
#include <vector>

// The module's modes by RangeCode.
constexpr int kCounterMode = 0x50;
constexpr int kFrequencyMode = 0x51;
constexpr int kRpmMode = 0x52;

// One command of a counter form's write: its TimeoutCount, the command (1 accepted, 0 refused, -1
// nothing sent and nothing to report), the busy time after it, whether the configuration is read back
// after it, and the text a refusal is reported with.
struct CounterStep {
    int timeout;
    std::function<int()> command;
    int pause_units;
    bool read_back;
    const char* failure;
};

CounterStep counter_run_step(int address, int counter, int state, const char* failure);  // $AA5N1 / $AA5N0
CounterStep counter_max_step(int address, int counter, std::uint32_t value, bool read_back);
CounterStep counter_limit_step(int address, int counter, std::uint32_t value, const char* failure);
CounterStep counter_preset_step(int address, int counter, std::uint32_t value, const char* failure);
// The 6890's enable of one counter's alarm (bit `counter` of flags).
CounterStep counter_alarm_state_step(int address, int counter, int flags);
// The 6890D's alarm mode (kAlarmOff, kAlarmMomentary, kAlarmLatching).
CounterStep counter_alarm_mode_step(int address, int mode);

// The steps in turn, each read back at `from` (00 for a module in its INIT* state) with its own
// TimeoutCount where it asks;
// fail_line1 is told when a read-back runs out (null: nobody is told), `refused` each refusal's text.
// True when every command sent was accepted and every read-back answered.
bool run_counter_steps(const std::vector<CounterStep>& steps, int from, const char* fail_line1,
                       const std::function<void(const char* failure)>& refused);

// What the filter page writes: with `levels` the trigger levels (the TTL input's), then the minimum
// widths and the filter flag.
struct CounterFilter {
    bool levels = false;
    float trigger_high = 0, trigger_low = 0;
    long width_high = 0, width_low = 0;
    int filter = 0;
};
enum class FilterWrite { done, refused, silent };
// Each command with TimeoutCount 20, a pause after the trigger levels, then the configuration read back
// at `from` (TimeoutCount 2; silent_line1 told when it runs out, null: nobody). On a refusal `failure`
// is the step's text and nothing more is sent.
FilterWrite write_counter_filter(int address, int from, const CounterFilter& f, const char* silent_line1,
                                 const char*& failure);
