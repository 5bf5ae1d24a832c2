#pragma once
// What a data logger is set to: its sampling, storage and channels.
#include <cstdint>

struct LoggerConfig {
    std::uint16_t interval = 2;  // seconds between samples
    int standalone = 0;          // 0 no, 1 yes
    int storage_mode = 0;        // 0 standard, 1 event, 2 mixed
    std::uint8_t channel_mask = 0x01;
    int record_mode = 0;  // 0 normal, 1 cycle
};
