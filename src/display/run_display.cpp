/*
 * Shows the listed modules page by page, reading and redrawing row after row until Esc. Each pass
 * goes through refresh_run_row, where the shared RunSweep fills the columns and a RunReading,
 * which run_display adds to the history that the trend view draws from. The page number lives in
 * Program, so row_address follows it at once. A key is looked at after each row, and any key but
 * Esc restarts the pass at the first row.
 */
#include "display/run_display.hpp"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "display/run_rules.hpp"
#include "display/trend_view.hpp"
#include "link/code_tables.hpp"
#include "link/transaction.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "network/module_list.hpp"
#include "platform/keyboard.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/main_menu.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kFirstRow = 6;
constexpr int kRunMenuEntry = 3;
constexpr const char* kKeys1 = "<PGUP> previous page     <PGDN> next page ";
constexpr const char* kKeys2 = "<ESC> exit";

void fill_data_area()
{
    set_colours(Colour::White, Colour::Blue, 0);
    fill_rect(3, 6, 78, 21);
}

// The address of row i of the page on show, -1 for a row without a module.
int row_address(int i)
{
    const int n = kListPageSize * Program.list_page + i;
    // Checks both the number of modules and the size of the address list, so a short last page
    // gives -1 for its empty rows.
    if (n >= Program.module_count || n >= kModuleAddresses) return -1;
    return list_address(n);
}

std::string remark(int address)
{
    const ModuleRecord& r = module_record(address);
    // With this range code the remark sums up the slots instead of naming a single range.
    if (r.range_code == 0x53) return slot_summary_text(address);
    return range_name(r.range_code + r.io_subtype);
}

void redraw_for_page()
{
    // The main screen comes first because the headings, menu bar and notes are drawn over it.
    draw_main_screen();
    draw_run_headings();
    draw_menu_bar(kRunMenuEntry);
    show_help_line("Now it is continue to scan data...");
    show_run_keys_note();
    show_key_help(kKeys1, kKeys2);
    fill_data_area();
}

// The trend over the page, then the display exactly as it was left.
void trend_then_back(RunHistory& history, RunSweep& sweep)
{
    platform::Console& con = platform::console();
    // Saves the whole 80 by 25 screen and the colour attribute, so the rows come back without
    // asking the modules again.
    const auto screen = con.save_rect(1, 1, 80, 25);
    const std::uint8_t attribute = con.attribute();
    run_trend_view(history, row_address, sweep);
    con.restore_rect(1, 1, 80, 25, screen);
    con.set_attribute(attribute);
}

}  // namespace

void draw_run_headings()
{
    set_colours(Colour::Black, Colour::Blue, 0);
    // Clears columns 3 to 78 in blue first; the one-column gaps between the cyan headings keep
    // that blue and separate the columns.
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

void show_run_keys_note()
{
    // Restores the caller's colours afterwards, so the note can be drawn between other output.
    const std::uint8_t entry = platform::console().attribute();
    set_colours(Colour::Yellow, Colour::Cyan, 1);
    put_at(56, 25, "<T> trend   <F1> help");
    platform::console().set_attribute(entry);
}

bool sample_run_row(RunSweep& sweep, int address, RunReading& reading)
{
    reading = RunReading{};
    if (address < 0) return false;
    // A sink that drops the text: the row is read into reading without touching the screen. It is
    // static because the row keeps only a pointer to it.
    static const RunRowSink nowhere = [](int, const std::string&, bool) {};
    // Has to be in force before the fill, whose exchanges must use this module's checksum setting.
    const ScopedChecksum checksum(module_checksum(address));
    return sweep.fill(RunRow{0, &nowhere, &reading}, address);
}

bool refresh_run_row(RunSweep& sweep, int i, int address)
{
    RunReading unused;
    return refresh_run_row(sweep, i, address, unused);
}

bool refresh_run_row(RunSweep& sweep, int i, int address, RunReading& reading)
{
    // Cleared first, so a row without a module does not hand back values from an earlier one.
    reading = RunReading{};
    const RunRow row{kFirstRow + i, nullptr, &reading};
    if (address < 0) {
        row.text(3, std::string(54, ' '));
        return false;
    }
    const ScopedChecksum checksum(module_checksum(address));
    char head[16];
    // The mask keeps the number within 255, so the text is eight columns wide at most, as in
    // "255(FFH)".
    std::snprintf(head, sizeof head, "%3d(%02XH)", address & 0xFF, address & 0xFF);
    row.text(3, head);
    const ModuleRecord& r = module_record(address);
    // The length is limited to the array, so a name that fills it needs no terminator.
    row.text(12, std::string(r.name, strnlen(r.name, sizeof r.name)));
    const bool talked = sweep.fill(row, address);
    row.text(kRemarkColumn, remark(address));
    return talked;
}

int run_display()
{
    const HelpTopic topic(HelpScreen::run);
    // Filled while the display runs, read by the trend; dropped when the display ends.
    const auto history = std::make_unique<RunHistory>();
    show_help_line("Display Input/output data from TAVO modules");
    show_run_keys_note();
    show_key_help(kKeys1, kKeys2);
    draw_run_headings();
    fill_data_area();
    RunSweep sweep;
    for (;;) {
        bool talked = false;
        bool restart = false;
        for (int i = 0; i < kListPageSize && !restart; ++i) {
            RunReading reading;
            const int a = row_address(i);
            // The call stands left of the "or" on purpose: the other way round, one row that
            // talked would keep the later rows from being refreshed.
            talked = refresh_run_row(sweep, i, a, reading) || talked;
            // Empty rows have no address to file a reading under, so they are left out.
            if (a >= 0) history->add(a, reading);
            if (!key_pressed()) continue;
            const int k = take_key();
            if (k == key::Esc) return 0;
            if (k == 'T' || k == 't') {
                trend_then_back(*history, sweep);
            } else if (k == key::PgUp && Program.list_page > 0) {
                // The tests around the page changes keep list_page between 0 and the last page; at
                // either end the key only restarts the pass.
                --Program.list_page;
                redraw_for_page();
            } else if (k == key::PgDn && Program.list_page < list_page_count() - 1) {
                ++Program.list_page;
                redraw_for_page();
            }
            restart = true;  // any key starts the sweep again at the first row
        }
        // A page whose rows need no transaction would sweep without ever waiting.
        if (!talked && !restart) wait_for_key(kIdlePassWait);
    }
}
