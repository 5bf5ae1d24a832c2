#pragma once
// Writing the working copy's configuration to the module's EEPROM.
#include <functional>

#include "model/module_table.hpp"
#include "settings/common/configuration.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

// Told when the module acknowledged the configuration command but its read-back never came.
constexpr const char* kWrittenNotReadBack = "Written, but the read-back failed";

// Confirms the session's working copy with the user and writes it to the module at its old address
// (00 for a module in its INIT* state) as its new address. On success the module table takes the copy
// at the new address, the old address is cleared when it changed, and the module list is rebuilt.
// 1 after a write, else 0. A write acknowledged but never read back (bound or Esc) does the same with
// the record marked configuration_unconfirmed and the old address set to the new one, and returns 0;
// nothing is sent after it.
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
