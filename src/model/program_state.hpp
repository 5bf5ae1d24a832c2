#pragma once
// The few values that outlive the screen that set them. Each is here because the program shows it again,
// as the user left it, the next time that screen opens; everything else belongs to one run of a screen.
#include <array>
#include <cstdint>
#include <string>

#include "model/logger_config.hpp"

// The module list: found addresses in list order, 16 pages of 16.
constexpr int kListPageSize = 16;
constexpr int kListPages = 16;
using ListPages = std::array<std::array<std::int16_t, kListPageSize>, kListPages>;
ListPages empty_module_list();  // every entry -1

// The port and rate the program talks on; the time-out setting is LoopsPerTick below and the
// pre-defined characters are the link's PreChars. All start each run afresh.
struct LinkSettings {
    int com_port = 0;    // 0..3: COM1..COM4
    int baud_index = 6;  // 3..10, the BaudCode numbers: 6 is 9600 baud
};

struct ProgramState {
    // The busy-loop count of about 6 ms that every wait rests on: 1000 until the start-up calibration
    // measures it, and the communication settings' time-out after that.
    std::int32_t LoopsPerTick = 1000;
    LinkSettings link;

    // What the last search found: the addresses in list order (-1 marks an entry without a module;
    // address 255 is a module like any other), their number, the page on show, and whether any module
    // was found at all.
    ListPages list_pages = empty_module_list();
    int module_count = 0;
    int list_page = 0;
    int modules_found = 0;
    // The text mode found at start: 3 colour, 2 anything else (treated as monochrome).
    int screen_mode = 3;
    // The highest address the screen's searches try (--highest), and where the last search was stopped
    // by a key (-1: it ran to its end), for the partial-list note.
    int search_limit = 255;
    int scan_stopped_at = -1;
    // The highest address of the last search on a screen, for the limited-list note (-1: none yet).
    int scan_highest = -1;
    // A raw TCP line keeps its server's rate: the COMport panel says so once a run.
    bool raw_rate_noted = false;

    // The setup entry's module chooser opens on the line chosen last.
    int chooser_line = 0;

    // The base unit's program opens on the tab it was left on (a firmware download leaves it there).
    int base_unit_tab = 0;
    // The base unit's alarm list opens on the side chosen last: 0 high, 1 low.
    int slot_alarm_side = 0;
    // The last value read or written per base-unit output slot and channel: the output editor's
    // starting text, which a later run of the program shows too.
    float output_values[4][4] = {};

    // The terminal offers its last command again, and a command of the full screen without its own
    // count waits as long as the one before it (0: no command yet).
    std::string terminal_command;
    int terminal_count = 0;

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
