/*
 * Shows a menu bar on row 1 and runs the screen behind whichever entry is chosen. run_main_loop
 * drives it: each pass redraws the key help, gets an index from run_menu_bar, and hands it to
 * dispatch_menu_entry or settles it itself, as with Quit. That index into MainMenu ties table, bar
 * and dispatch together, so reordering the table means renumbering the cases.
 * Program.modules_found, set after a search, decides whether the entries that work on modules may
 * run.
 */
#include "shell/main_menu.hpp"

#include <cctype>

#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "platform/console.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/pick_list.hpp"
#include "shell/refusal.hpp"
#include "shell/subsystems.hpp"
#include "shell/toolkit.hpp"

// hot_column is column plus the position of the hot letter in the label: the u of Setup is 3
// letters in, so 19 + 3 = 22. Hot letters must differ even when case is ignored, since the first
// match wins.
const MenuEntry MainMenu[kMenuEntries] = {
    {"COMport", 2, 'C', 2, "Set the COM port and baudrate for use with the TAVO network", false},
    {"Search", 11, 'S', 11, "Search for the installed modules in the TAVO network", false},
    {"Setup", 19, 'u', 22, "Configure a selected module for range, format, address, alarm value, etc.", true},
    {"Run", 26, 'R', 26, "Display Input/output data for selected modules", true},
    {"Calibrate", 31, 'l', 33, "Calibrate a selected module", true},
    {"Terminal", 42, 'T', 42, "ASCII Command/Response communication with modules", false},
    {"File", 52, 'F', 52, "Log module information to disk or printer", true},
    {"Quit", 58, 'Q', 58, "Quit the utility program", false},
};

namespace {

void draw_list_page(const Subsystems& hooks)
{
    if (hooks.draw_list_page) hooks.draw_list_page();
}

int hot_key_entry(int key)
{
    // std::toupper is defined only for EOF and values that fit an unsigned char, so other key
    // codes must be turned away first.
    if (key < 0 || key > 255) return -1;
    const int up = std::toupper(key);
    for (int i = 0; i < kMenuEntries; ++i)
        if (std::toupper(MainMenu[i].hot_letter) == up) return i;
    return -1;
}

// The note goes on the second key-help row, after "<ENTER> confirm": the help line itself carries
// the highlighted entry's help.
constexpr int kNoteColumn = 20;
constexpr std::size_t kNoteWidth = 61;

void show_main_screen_note(const Subsystems& hooks)
{
    if (!hooks.main_screen_note) return;
    std::string note = hooks.main_screen_note();
    if (note.empty()) return;
    if (note.size() > kNoteWidth) note.resize(kNoteWidth);
    const std::uint8_t entry = platform::console().attribute();
    set_colours(Colour::Red, Colour::LightGrey, 0);
    put_at(kNoteColumn, 24, note.c_str());
    platform::console().set_attribute(entry);
}

void not_built_yet() { message_box(20, 10, "This function is not available yet", "Press any key to continue"); }

void call(const std::function<void()>& f)
{
    if (f) f();
    else not_built_yet();
}

}  // namespace

void show_menu_help(int index) { show_help_line(MainMenu[index].help); }

// Paints in three layers: plain labels, hot letters over them, then the selected label over both,
// which hides its own hot letter colour. selected indexes the table unchecked, so it must be 0 to
// 7.
void draw_menu_bar(int selected)
{
    set_colours(Colour::Black, Colour::LightGrey, 0);
    for (const auto& e : MainMenu) put_at(e.column, 1, e.label);
    set_colours(Colour::White, Colour::LightGrey, 1);
    for (const auto& e : MainMenu) {
        const char hot[2] = {e.hot_letter, 0};
        put_at(e.hot_column, 1, hot);
    }
    set_colours(Colour::LightGrey, Colour::Black, 1);
    put_at(MainMenu[selected].column, 1, MainMenu[selected].label);
    show_menu_help(selected);
}

// The outer loop repaints the bar after a move; the inner one waits for keys, so paging the module
// list leaves the bar alone. Only Enter or a hot letter returns.
int run_menu_bar(const Subsystems& hooks, int selected)
{
    for (;;) {
        draw_menu_bar(selected);
        for (;;) {
            int k = 0;
            {
                const HelpTopic topic(HelpScreen::main_menu);  // the menu bar's own wait only
                k = read_key();
            }
            if (k == key::Enter) {
                draw_menu_bar(selected);
                return selected;
            }
            if (const int hot = hot_key_entry(k); hot >= 0) {
                draw_menu_bar(hot);
                return hot;
            }
            if (k == key::Left) {
                selected = selected == 0 ? kMenuEntries - 1 : selected - 1;
                break;
            }
            if (k == key::Right) {
                selected = selected == kMenuEntries - 1 ? 0 : selected + 1;
                break;
            }
            if (k == key::PgUp) {
                if (Program.list_page > 0) {
                    --Program.list_page;
                    draw_list_page(hooks);
                }
            } else if (k == key::PgDn) {
                // A page holds 16 modules and the count is rounded up: 33 modules give 48 / 16 = 3
                // pages, so the last page index is 2 and PgDn works from 0 and 1.
                if (Program.list_page < (Program.module_count + 15) / 16 - 1) {
                    ++Program.list_page;
                    draw_list_page(hooks);
                }
            }
        }
    }
}

void dispatch_menu_entry(const Subsystems& hooks, int index)
{
    switch (index) {
    case 0: call(hooks.comport); break;
    case 1: {
        if (!hooks.interactive_search) {
            not_built_yet();
            break;
        }
        // 0 clears the found flag and 1 sets it; another result leaves both flag and list as they
        // were.
        const int r = hooks.interactive_search();
        if (r == 0) {
            draw_list_page(hooks);
            show_no_modules_panel();
            Program.modules_found = 0;
        } else if (r == 1) {
            draw_list_page(hooks);
            Program.modules_found = 1;
        }
        break;
    }
    case 2:
        if (Program.modules_found == 1) call(hooks.setup);
        break;
    case 3:
        if (Program.modules_found == 1) call(hooks.run);
        break;
    case 4: call(hooks.calibrate); break;
    case 5: call(hooks.terminal); break;
    case 6: call(hooks.file); break;
    default: break;
    }
}

int confirm_quit()
{
    static const char* const items[] = {"Yes", "No "};
    const PickListLook look = menu_list_look(BoxLook{.left = 58, .top = 2, .width = 6, .height = 3});
    return run_pick_list(look, items, 0) == 0 ? 0 : -1;
}

void run_main_loop(const Subsystems& hooks, int entry)
{
    for (;;) {
        if (hooks.draw_list_headings) hooks.draw_list_headings();
        show_key_help("<RIGHT/LEFT> menu select    <PGUP> previous page    <PGDN> next page   ", "<ENTER> confirm");
        // The note shares row 24 with the key help, so it has to be written after it.
        show_main_screen_note(hooks);
        entry = run_menu_bar(hooks, entry);
        switch (entry) {
        case 0: dispatch_menu_entry(hooks, 0); break;
        case 1:
            dispatch_menu_entry(hooks, 1);
            // After a search the highlight moves on to Setup if modules are known, or to COMport,
            // where the port can be changed, if not.
            entry = Program.modules_found == 1 ? 2 : 0;
            break;
        case 5:
            draw_list_page(hooks);
            dispatch_menu_entry(hooks, 5);
            break;
        case 7:
            if (confirm_quit() == 0) return;
            break;
        default:
            // Setup, Run, Calibrate and File land here. Calibrate and File have no check of their
            // own in dispatch_menu_entry, so this test is what holds them back.
            if (Program.modules_found == 1) {
                dispatch_menu_entry(hooks, entry);
                draw_list_page(hooks);
            } else {
                say_refusal("No module found: run Search first", 2);
            }
            break;
        }
    }
}
