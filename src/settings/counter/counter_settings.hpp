#pragma once
// The 6890/6890D counter module as one record: its read, its write, what differs between two records
// and the fields' valid values.
#include <array>
#include <optional>

#include "settings/common/setting_value.hpp"

struct OneCounterSettings {
    std::optional<long long> running, max_count;
    std::optional<Number> preset, alarm_limit;
};

struct CounterSettings {
    std::array<OneCounterSettings, 2> counters;
    std::optional<Number> trigger_high, trigger_low;         // volts
    std::optional<long long> min_width_high, min_width_low;  // microseconds
    std::optional<long long> gate_level, filter, input_signal;
    std::optional<long long> led;           // the 6890D's display source
    std::optional<int> alarm_mode;          // the 6890D's one alarm mode
    std::optional<long long> alarm_enable;  // the 6890's enable bit per counter
};

inline constexpr std::size_t kCounters = 2;
inline constexpr WholeRange kCounterRunning{0, 1};
inline constexpr WholeRange kCounterMaxCount{0, 4294967295L};
inline constexpr WholeRange kCounterMinWidth{2, 65535};
inline constexpr WholeRange kCounterDigit{0, 1};  // gate level, filter, input signal
inline constexpr WholeRange kCounterLed{0, 2};
inline constexpr WholeRange kCounterAlarmEnable{0, 3};
inline constexpr const char* kCounterCountField = "a count (0..4294967295)";
inline constexpr const char* kCounterLevelField = "the trigger levels (0.0..9.9 V)";
bool counter_count_fits(double v);
bool counter_level_fits(double v);

// `display`: a 6890D, with its display source and alarm mode in place of the alarm enables.
CounterSettings read_counter_settings(int address, bool display);

// The changes at "counter.<field>" and "counter.counters[N].<field>". Only settings a page writes in
// the wanted mode (its range code; -1 unknown) are compared: counter mode all of them, the other modes
// the input signal and the display source.
void counter_changes(SettingChanges& out, const CounterSettings& wanted, const CounterSettings& now, bool display,
                     int mode);

// The changed settings through the counter pages' own writes (`from`: 00 for a module in its INIT*
// state); false when a write failed.
bool write_counter_settings(int address, int from, const CounterSettings& wanted, const CounterSettings& now,
                            bool display, const ChangedAt& changed);
