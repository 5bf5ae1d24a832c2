#pragma once
// The few values that outlive the screen that set them. Each is here because the program shows it again,
// as the user left it, the next time that screen opens; everything else belongs to one run of a screen.
#include <cstdint>
#include <string>

#include "link/logger_commands.hpp"

struct ProgramState {
    // The setup entry's module chooser opens on the line chosen last.
    int chooser_line = 0;

    // The base unit's program opens on the tab it was left on (a firmware download leaves it there).
    int base_unit_tab = 0;
    // The base unit's alarm list opens on the side chosen last: 0 high, 1 low.
    int slot_alarm_side = 0;
    // The last value read or written per base-unit output slot and channel: the output editor's
    // starting text, which a later run of the program shows too.
    float output_values[4][4] = {};

    // The memory setup program opens on the menu entry it was left on. Its configuration is what the
    // module last gave (a read that fails keeps it); the start and stop times are those of this
    // program's last start and stop, blanked each time the memory setup program starts.
    int logger_menu = 0;
    LoggerConfig logger_config;
    std::string logger_start_text = std::string(30, ' ');
    std::string logger_stop_text = std::string(30, ' ');

    // The text mode and attribute the console had at start, put back at exit.
    int saved_mode = 3;
    std::uint8_t saved_attribute = 0x07;
};

extern ProgramState Program;
