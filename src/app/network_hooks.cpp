#include "app/hooks.hpp"

#include "model/module_table.hpp"
#include "network/comport_panel.hpp"
#include "network/line_notice.hpp"
#include "network/module_list.hpp"
#include "network/search.hpp"
#include "shell/subsystems.hpp"

void add_network_hooks(Subsystems& hooks)
{
    // The menu counts "found" as 1 and "none" as 0, whether or not the line opened.
    hooks.startup_search = [] { return startup_search() == 1 ? 1 : 0; };
    hooks.comport = [] { communication_settings(); };
    // The menu's Search: 1 found, 0 none found, -1 the search did not run.
    hooks.interactive_search = [] {
        switch (interactive_search()) {
        case 1: return 1;
        case -1: return 0;
        default: return -1;
        }
    };
    hooks.draw_list_headings = [] { draw_list_headings(); };
    hooks.draw_list_page = [] { draw_list_page(Program.list_page); };
    hooks.main_screen_note = [] { return main_screen_note(); };
    install_line_notice();
}
