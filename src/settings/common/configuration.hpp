#pragma once
// A module's configuration written and read back, without a screen: the setup pages and a restore of a
// backup both write through these.
#include <functional>

#include "link/repeat.hpp"
#include "model/module_table.hpp"

// The read-back after the mandated wait: a module that accepted the command but is still silent gets
// about six seconds more (25 reads of TimeoutCount 2, 288 ms apart), then the write is reported failed.
constexpr int kReadBackTries = 25;
constexpr int kReadBackPauseUnits = 200;
constexpr int kReadBackTimeoutCount = 2;

// The configuration read from `from` with TimeoutCount `timeout` until the module answers, within the
// bound above and Esc. When the tries run out, fail_line1 / "Press any key to continue" is told at `place`
// (null: nobody is told).
RepeatResult read_configuration_back(int from, const char* fail_line1 = kNoAnswerLine1,
                                     ReportPlace place = ReportPlace::setup_page, int timeout = kReadBackTimeoutCount);

// The module's busy time after the command: 6000 delay units for the input ranges up to 0x14, 2000
// for every other range.
int configuration_wait_units(int range_code);

// The analog output modules, whose configuration carries a slew rate and an output range.
bool output_module(ModelCode model_code);

// The format byte of the configuration command: the data format, 0x40 for the checksum, 0x80 for the
// integration time, and the slew-rate code in bits 2-5 for the analog output modules.
int configuration_format_byte(const ModuleRecord& copy);

// The configuration command and what follows it: %AANNTTCCFF from `from` (00 for a module in its INIT*
// state) as `to` with TimeoutCount 80, then `before_wait` (where a screen opens its wait box), the
// module's busy time of `wait_units`, and the read-back at `back_at` within the bound above (fail_line1
// told when it runs out; null: nobody is told).
enum class ConfigurationSend { accepted, refused, silent, abandoned };
ConfigurationSend send_configuration(int from, int to, int range, int baud, int format, int wait_units, int back_at,
                                     const char* fail_line1, const std::function<void()>& before_wait = {});
