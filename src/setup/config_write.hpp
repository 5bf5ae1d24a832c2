#pragma once
// Writing the working copy's configuration to the module's EEPROM.
#include "link/repeat.hpp"
#include "shell/module_table.hpp"
#include "shell/toolkit.hpp"

// The read-back after the mandated wait: a module that accepted the command but is still silent gets
// about six seconds more (25 reads of TimeoutCount 2, 288 ms apart), then the write is reported failed.
constexpr int kReadBackTries = 25;
constexpr int kReadBackPauseUnits = 200;

// The module's busy time after the command: 6000 delay units for the input ranges up to 0x14, 2000
// for every other range.
int configuration_wait_units(int range_code);

// The format byte of the configuration command: the data format, 0x40 for the checksum, 0x80 for the
// integration time, and the slew-rate code in bits 2-5 for the analog output modules.
int configuration_format_byte(const ModuleRecord& copy);

// What a family's write step shows and sends; the steps themselves are the same for every family.
struct ConfigurationWriteLook {
    BoxLook confirm_box;
    void (*draw_confirmation)(const ModuleRecord& copy);  // labels and values inside confirm_box
    int duplicate_x, duplicate_y;                         // the duplicate-address notice
    BoxLook processing_box;
    const char* processing_text;
    int (*format_byte)(const ModuleRecord& copy);
};

// The look of the module-setting pages of the analog families.
ConfigurationWriteLook module_write_look();

// Confirms SetupWorkingCopy with the user and writes it to the module at OldAddress (00 for a module
// in its INIT* state) as NewAddress. On success the module table takes the copy at NewAddress, the
// old address is cleared when it changed, and the module list is rebuilt. 1 after a write, else 0.
int write_configuration(const ConfigurationWriteLook& look);
// The same with module_write_look().
int write_module_configuration();

// The module list from the table: the INIT* modules first, then every other present module, each in
// address order. Sets ModuleCount and keeps ListPage on a page that exists.
void rebuild_module_list();
