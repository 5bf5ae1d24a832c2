#pragma once
// The data logger's settings stored without a screen: its setup pages and a restore of a backup both
// write through these.
#include <functional>

#include "link/logger_commands.hpp"

// Sent with TimeoutCount 80; when the module took it: before_wait (where a page opens its processing
// box), the module's busy time by its range (the record's), then its ready flag (TimeoutCount 20)
// until it is ready, within a bound. True when it took the setting and is ready again.
bool store_logger_config(int address, const LoggerConfig& config, const std::function<void()>& before_wait = {});
bool store_logger_alarm(int address, int channel, float high, float low, const std::function<void()>& before_wait = {});
