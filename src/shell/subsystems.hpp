#pragma once
// The menu's ways into the subsystems above the shell. The shell cannot include them (includes point
// down), so the program's start builds this table and hands it to the menu; an unset entry is a
// subsystem still to come.
#include <functional>
#include <string>

struct Subsystems {
    // First search at start-up: opens the line and scans every address. 1 modules found, 0 none.
    std::function<int()> startup_search;
    std::function<void()> comport;
    // Search entry: 1 found, 0 none, -1 did not run (line not opened, address prompt left).
    std::function<int()> interactive_search;
    std::function<void()> setup, run, calibrate, terminal, file;
    std::function<void()> draw_list_headings;
    std::function<void()> draw_list_page;  // the page Program.list_page
    // What the main screen says beside its key help (a line that would not open, a partial list).
    std::function<std::string()> main_screen_note;
};
