#pragma once
// The 6838's data logger as one record: its read, its write, what differs between two records and the
// fields' valid values.
#include <optional>
#include <vector>

#include "settings/common/setting_value.hpp"

struct LoggerAlarmSettings {
    std::optional<Number> high, low;
};

struct LoggerSettings {
    // The configuration reads as one: all five fields or none.
    std::optional<long long> interval, standalone, storage_mode, channel_mask, record_mode;
    std::vector<std::optional<LoggerAlarmSettings>> alarms;  // by channel; absent: not read
};

inline constexpr int kLoggerChannels = 8;
inline constexpr WholeRange kLoggerInterval{2, 65535};
inline constexpr WholeRange kLoggerStandalone{0, 1};
inline constexpr WholeRange kLoggerStorageMode{0, 2};
inline constexpr WholeRange kLoggerChannelMask{0, 0xFF};
inline constexpr WholeRange kLoggerRecordMode{0, 1};
inline constexpr const char* kLoggerLimitField = "the logger's limit field";
bool logger_limit_fits(double v);

LoggerSettings read_logger_settings(int address);

// The changes at "logger.<field>" and "logger.alarms[N].<side>".
void logger_changes(SettingChanges& out, const LoggerSettings& wanted, const LoggerSettings& now);

// The configuration when one of its fields changed, and each channel's limits that changed, as the
// logger's pages store them; each field the wanted one else the module's. False when a field is known
// to neither or a store failed.
bool write_logger_settings(int address, const LoggerSettings& wanted, const LoggerSettings& now,
                           const ChangedAt& changed);
