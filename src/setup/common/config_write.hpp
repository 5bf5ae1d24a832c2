#pragma once
// Writing the working copy's configuration to the module's EEPROM.
#include <functional>

#include "link/repeat.hpp"
#include "model/module_table.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

// The read-back after the mandated wait: a module that accepted the command but is still silent gets
// about six seconds more (25 reads of TimeoutCount 2, 288 ms apart), then the write is reported failed.
constexpr int kReadBackTries = 25;
constexpr int kReadBackPauseUnits = 200;

// The configuration read from `from` (TimeoutCount 2) until the module answers, within the bound above
// and Esc. When the tries run out, fail_line1 / "Press any key to continue" is shown at (x, y).
RepeatResult read_configuration_back(int from, const char* fail_line1 = kNoAnswerLine1, int x = 20, int y = 15);

// The module's busy time after the command: 6000 delay units for the input ranges up to 0x14, 2000
// for every other range.
int configuration_wait_units(int range_code);

// The format byte of the configuration command: the data format, 0x40 for the checksum, 0x80 for the
// integration time, and the slew-rate code in bits 2-5 for the analog output modules.
int configuration_format_byte(const ModuleRecord& copy);

// The configuration command and what follows it, without a screen: %AANNTTCCFF from `from` (00 for a
// module in its INIT* state) as `to` with TimeoutCount 80, then `before_wait` (where a screen opens its
// wait box), the module's busy time of `wait_units`, and the read-back at `back_at` within the bound
// above (fail_line1 told when it runs out; null: nobody is told).
enum class ConfigurationSend { accepted, refused, silent, abandoned };
ConfigurationSend send_configuration(int from, int to, int range, int baud, int format, int wait_units, int back_at,
                                     const char* fail_line1, const std::function<void()>& before_wait = {});

// Confirms the session's working copy with the user and writes it to the module at its old address
// (00 for a module in its INIT* state) as its new address. On success the module table takes the copy
// at the new address, the old address is cleared when it changed, and the module list is rebuilt.
// 1 after a write, else 0.
int write_module_configuration(SetupSession& session);

// What a model's configuration write has of its own: the confirmation box and its lines, where the
// duplicate-address notice goes, the format byte, the wait box and the module's busy time after the
// command, a setting sent once the module answers again (false, its failure shown, ends the write
// before the table takes the copy), and what is read into the module's record (the table has taken
// the copy by then).
struct ConfigurationWrite {
    BoxLook confirm_box;
    void (*draw_confirmation)(const ModuleRecord& copy, int new_address) = nullptr;
    int duplicate_x = 16, duplicate_y = 15;
    int (*format_byte)(const ModuleRecord& copy) = configuration_format_byte;
    const BoxLook* wait_box = nullptr;  // null: the usual one
    const char* wait_text = "Now Configuration is processing";
    int (*wait_units)(int range_code) = configuration_wait_units;
    bool (*send_after)(int address, const ModuleRecord& copy) = nullptr;
    void (*after_read_back)(int address, ModuleRecord& record) = nullptr;
};
// write_module_configuration with a model's own pieces.
int write_configuration(SetupSession& session, const ConfigurationWrite& write);

// The module list from the table: the INIT* modules first, then every other present module, each in
// address order. Sets ModuleCount and keeps ListPage on a page that exists.
void rebuild_module_list();
