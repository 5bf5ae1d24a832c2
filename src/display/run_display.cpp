#include "display/run_display.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "display/run_rules.hpp"
#include "link/code_tables.hpp"
#include "link/transaction.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "network/module_list.hpp"
#include "platform/keyboard.hpp"
#include "shell/editors.hpp"
#include "shell/main_menu.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kFirstRow = 6;
constexpr int kRunMenuEntry = 3;
constexpr const char* kKeys1 = "<PGUP> previous page     <PGDN> next page ";
constexpr const char* kKeys2 = "<ESC> exit";

// A page whose rows need no transaction would sweep without ever waiting: it looks for a key this
// often instead.
constexpr platform::Nanos kIdleSweepWait = 100'000'000;

void fill_data_area()
{
    set_colours(Colour::White, Colour::Blue, 0);
    fill_rect(3, 6, 78, 21);
}

// The address of row i of the page on show, -1 for a row without a module.
int row_address(int i)
{
    const int n = kListPageSize * ListPage + i;
    if (n >= ModuleCount || n >= kModuleAddresses) return -1;
    return list_address(n);
}

std::string remark(int address)
{
    const ModuleRecord& r = module_record(address);
    if (r.range_code == 0x53) return slot_summary_text(address);
    return range_name(r.range_code + r.io_subtype);
}

void redraw_for_page()
{
    draw_main_screen();
    draw_run_headings();
    draw_menu_bar(kRunMenuEntry);
    show_help_line("Now it is continue to scan data...");
    show_key_help(kKeys1, kKeys2);
    fill_data_area();
}

}  // namespace

void draw_run_headings()
{
    set_colours(Colour::Black, Colour::Blue, 0);
    const std::string blanks(76, ' ');
    put_at(3, 4, blanks.c_str());
    put_at(3, 5, blanks.c_str());
    set_colours(Colour::Black, Colour::Cyan, 1);
    put_at(3, 4, "Address ");
    put_at(3, 5, "Dec(Hex)");
    put_at(12, 4, "Model");
    put_at(12, 5, "     ");
    put_at(18, 4, "   Data  ");
    put_at(18, 5, "  (Ch0)  ");
    put_at(28, 4, "Unit");
    put_at(28, 5, "    ");
    put_at(33, 4, "DI/Counter");
    put_at(33, 5, "          ");
    put_at(44, 4, "DO   /  Alarm ");
    put_at(44, 5, "DO0 DO1       ");
    put_at(59, 4, "      Remark        ");
    put_at(59, 5, "                    ");
}

bool refresh_run_row(int i, int address)
{
    const RunRow row{kFirstRow + i};
    if (address < 0) {
        row.text(3, std::string(54, ' '));
        return false;
    }
    const ScopedChecksum checksum(module_checksum(address));
    char head[16];
    std::snprintf(head, sizeof head, "%3d(%02XH)", address & 0xFF, address & 0xFF);
    row.text(3, head);
    const ModuleRecord& r = module_record(address);
    row.text(12, std::string(r.name, strnlen(r.name, sizeof r.name)));
    const bool talked = fill_run_columns(row, address);
    row.text(kRemarkColumn, remark(address));
    return talked;
}

int run_display()
{
    show_help_line("Display Input/output data from TAVO modules");
    show_key_help(kKeys1, kKeys2);
    draw_run_headings();
    fill_data_area();
    start_run_rows();
    for (;;) {
        bool talked = false;
        bool restart = false;
        for (int i = 0; i < kListPageSize && !restart; ++i) {
            talked = refresh_run_row(i, row_address(i)) || talked;
            if (!key_pressed()) continue;
            const int k = take_key();
            if (k == key::Esc) return 0;
            if (k == key::PgUp && ListPage > 0) {
                --ListPage;
                redraw_for_page();
            } else if (k == key::PgDn && ListPage < list_page_count() - 1) {
                ++ListPage;
                redraw_for_page();
            }
            restart = true;  // any key starts the sweep again at the first row
        }
        if (!talked && !restart) {
            auto& clk = platform::clock();
            platform::keyboard().wait_key(clk.now() + kIdleSweepWait);
        }
    }
}
