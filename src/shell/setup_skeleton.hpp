#pragma once
// The screen and tab menu that every setup program shares: a title line, a tab row over a framed work
// area, live readings until a key, and a page behind each tab. A family's program is a description.
#include <functional>
#include <string>
#include <vector>

#include "model/module_table.hpp"
#include "shell/colours.hpp"

// The module being set up, and the copy of its record that the pages edit. The copy goes back into the
// module table only after the module accepted a new configuration.
extern int SelectedAddress;
extern ModuleRecord SetupWorkingCopy;

struct SetupTab {
    const char* label;
    int column;                  // on the program's tab row
    std::function<void()> page;  // empty: a page still to come
    bool ends_program = false;   // after its page the program is over (the firmware download)
};

struct SetupProgram {
    std::string title;  // written at column 25 of row 1
    // The module's firmware text; false when it does not answer (the title line then has none).
    std::function<bool(std::string&)> firmware_version;
    std::function<void()> draw_labels;  // the model's labels and panels in the work area
    // Everything under the title line; empty: the rules on rows 2 and 4 and the framed work area.
    std::function<void()> draw_body;
    int tab_row = 3;
    Colour tab_text = Colour::White, tab_background = Colour::Cyan;  // a tab not highlighted
    std::function<void()> reading_cycle;                             // one pass of the live readings
    // Before the readings of every pass; false ends the program (what the readings need is not there).
    std::function<bool()> ready;
    std::vector<SetupTab> tabs;  // the first is "Module setting" at column 2
    const char* help1 = "<LEFT/RIGHT> menu select   <ENTER> confirm";
    const char* help2 = "<ESC> exit";
    std::function<void()> data_entry;  // F10
};

// Step 1 and 2 of every pass: a fresh working copy, then the screen, labels and panels.
void draw_setup_screen(const SetupProgram& program);
// The tab row with `current` white on red.
void draw_setup_tabs(const SetupProgram& program, int current);
// One pass of the tab menu: readings until a key, then the keys. 0 after Esc; 1 after a page or F10
// (the caller redraws everything). `current` is the tab highlighted, kept between passes.
int run_setup_menu(const SetupProgram& program, int& current);
// Passes until Esc (or a tab that ends the program), from tab `current`, which keeps the last one
// (the base unit's tab survives its pages and its runs).
void run_setup_program(const SetupProgram& program, int& current);
// Passes until Esc (or a tab that ends the program), each highlighting the first tab.
void run_setup_program(const SetupProgram& program);

// Forget the working copy and the selected address (tests).
void reset_setup_state();
