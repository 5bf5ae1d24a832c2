#pragma once
// Data-logger commands of the 6838M. Results: 1 success, 0 failure (CommStatus as the transaction
// and the reply test leave it); outputs are left unchanged on failure.
#include <cstdint>
#include <string_view>

#include "model/logger_config.hpp"

struct LoggerRecord {
    int channel = 0;
    float value = 0;
    std::int32_t time = -1;  // seconds; -1 for a record without time
};

constexpr int kLoggerRecordAttempts = 3;
constexpr std::uint16_t kLoggerEventBase = 16380;  // event area index in mixed storage mode

int logger_read_ready(int address);                  // @AAF: 1 when ready
int logger_read_run_state(int address, int& state);  // @AAT
int logger_set_run_state(int address, int state);    // @AASd
// @AACMMSDRIIII; 0 without sending when a mode is not a single digit.
int logger_set_config(int address, const LoggerConfig& config);
int logger_read_config(int address, LoggerConfig& config);                 // @AAD
int logger_read_alarm(int address, int channel, float& high, float& low);  // @AABd
// @AAAd with both limits; 0 without sending when a magnitude does not fit 16 bits.
int logger_set_alarm(int address, float high, float low, int channel);
int logger_read_count_n(int address, std::uint16_t& count);  // @AAN, standard area
int logger_read_count_l(int address, std::uint16_t& count);  // @AAL, event area
// @AARIIII, up to kLoggerRecordAttempts exchanges until one gives a record.
int logger_read_record(int address, std::uint16_t index, LoggerRecord& record);

// The six-character limit text: sign, decimals P (one hex digit), magnitude x 10^P (four hex digits).
bool encode_logger_limit(double value, char* out7);
bool decode_logger_limit(const char* six, float& value);

// 1 for an eight-channel thermocouple module named with the data-logger "M" (6838M), else 0.
int has_logger_memory(std::string_view name);
