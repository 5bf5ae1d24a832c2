#pragma once
// The screen and tab menu that every setup program shares: a title line, a tab row over a framed work
// area, live readings until a key, and a page behind each tab. A family's program is a description.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/module_table.hpp"
#include "shell/colours.hpp"

// What a page asks the module to do at its write step beside the settings. Each is "No" again once
// that step has ended, whether anything was written or not.
struct SetupRequests {
    int clear_latch = 0;                   // the alarm page: clear the latched alarm
    int clear_counter = 0;                 // the alarm page: clear the event counter
    std::int16_t clear_count[2] = {0, 0};  // the counter module: clear counter 0 / 1
    std::int16_t counter_clear_latch = 0;  // the counter module: clear its latched alarm
    int gauge_clear_latch = 0;             // the strain gauge: clear its latched alarm
};

// One run of a setup program: the module being set up, the copy of its record that the pages edit
// (back into the module table only after the module accepted a new configuration), the addresses of
// a configuration write, the tab highlighted and the page's requests. Built by whoever starts the run
// and handed to every page and write step.
struct SetupSession {
    SetupSession() = default;
    // The module at `module_address`, its record as the working copy.
    explicit SetupSession(int module_address);

    int address = 0;  // follows the module when an accepted write gave it a new address
    ModuleRecord working;
    int old_address = 0;  // where the configuration write sends
    int new_address = 0;  // what the address field holds; the address the module takes
    int tab = 0;          // the tab highlighted, kept between passes
    SetupRequests requests;
    // The counters' initial values as the counter form read them; -1: not read. Only a changed one
    // is sent.
    std::int64_t counter_initial_read[2] = {-1, -1};
};

struct SetupTab {
    const char* label;
    int column;                               // on the program's tab row
    std::function<void(SetupSession&)> page;  // empty: a page still to come
    bool ends_program = false;                // after its page the program is over (the firmware download)
};

struct SetupProgram {
    std::string title;  // written at column 25 of row 1
    // The module's firmware text; false when it does not answer (the title line then has none).
    std::function<bool(SetupSession&, std::string&)> firmware_version;
    std::function<void(SetupSession&)> draw_labels;  // the model's labels and panels in the work area
    // Everything under the title line; empty: the rules on rows 2 and 4 and the framed work area.
    std::function<void(SetupSession&)> draw_body;
    int tab_row = 3;
    Colour tab_text = Colour::White, tab_background = Colour::Cyan;  // a tab not highlighted
    std::function<void(SetupSession&)> reading_cycle;                // one pass of the live readings
    // Before the readings of every pass; false ends the program (what the readings need is not there).
    std::function<bool(SetupSession&)> ready;
    std::vector<SetupTab> tabs;  // the first is "Module setting" at column 2
    const char* help1 = "<LEFT/RIGHT> menu select   <ENTER> confirm";
    const char* help2 = "<ESC> exit";
    std::function<void(SetupSession&)> data_entry;  // F10
};

// Step 1 and 2 of every pass: a fresh working copy, then the screen, labels and panels.
void draw_setup_screen(const SetupProgram& program, SetupSession& session);
// The tab row with `current` white on red.
void draw_setup_tabs(const SetupProgram& program, int current);
// One pass of the tab menu: readings until a key, then the keys. 0 after Esc; 1 after a page or F10
// (the caller redraws everything). The session's tab is the one highlighted.
int run_setup_menu(const SetupProgram& program, SetupSession& session);
// Passes until Esc (or a tab that ends the program), from the session's tab, which keeps the last one
// (the base unit's tab survives its pages and its runs).
void run_setup_program_keeping_tab(const SetupProgram& program, SetupSession& session);
// Passes until Esc (or a tab that ends the program), each highlighting the first tab.
void run_setup_program(const SetupProgram& program, SetupSession& session);
