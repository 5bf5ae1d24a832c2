#pragma once
// The main menu bar, its dispatch and the quit confirmation.

struct Subsystems;

struct MenuEntry {
    const char* label;
    int column;
    char hot_letter;
    int hot_column;
    const char* help;
    bool needs_modules;
};

constexpr int kMenuEntries = 8;
extern const MenuEntry MainMenu[kMenuEntries];

int run_menu_bar(const Subsystems& hooks, int selected);
void draw_menu_bar(int selected);
void show_menu_help(int index);
void dispatch_menu_entry(const Subsystems& hooks, int index);
int confirm_quit();

// The main loop from the entry first highlighted until Quit is confirmed.
void run_main_loop(const Subsystems& hooks, int entry);
