/*
 * Probes the module addresses in order and builds the list of those that answer. startup_search
 * and interactive_search open the line and give scan_network a highest address; it draws its box,
 * identifies one address after another and appends each answer to the list. How the scan ended is
 * left in Program, where main_screen_note reads the stop address and the highest address to word
 * its remark. With ScanScreen::none nothing is drawn and no key is looked at, and the caller
 * follows the scan through progress and stop.
 */
#include "network/search.hpp"

#include <cstdio>
#include <cstring>

#include "link/code_tables.hpp"
#include "link/line.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "network/identify.hpp"
#include "network/link_settings.hpp"
#include "platform/console.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/refusal.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr const char* kStopHelp = "Press any key to stop scan ..";

// The scan waits for one more key once a key has stopped it; the help line says so.
void show_stopped_help(int address, int count)
{
    char text[96];
    std::snprintf(text, sizeof text, "Scan stopped at address %d, %d module%s found: press any key to go on ..",
                  address, count, count == 1 ? "" : "s");
    show_help_line(text);
}

// Governs both the extra line in the scan boxes and the main screen's note, so an unlimited search
// shows neither.
bool limited() { return Program.search_limit < kHighestAddress; }

// The highest address of a limited search, on a line of the scan's box that is otherwise blank.
void show_limit(int column, int row, const char* label, int highest)
{
    if (!limited()) return;
    char text[48];
    std::snprintf(text, sizeof text, "%s%d", label, highest);
    put_at(column, row, text);
}

void draw_startup_screen(ScreenBox& box, int highest)
{
    open_title_panel(box);
    char text[64];
    put_at(28, 9, "Scanning for TAVO modules ..");
    put_at(28, 12, "Scanned address = ");
    std::snprintf(text, sizeof text, "Communication port = %s", com_port_name(Program.link.com_port));
    put_at(28, 16, text);
    std::snprintf(text, sizeof text, "Baudrate           = %s", baud_text(Program.link.baud_index));
    put_at(28, 17, text);
    show_limit(28, 15, "Highest address    = ", highest);
    set_colours(Colour::White, Colour::Cyan, 0);
    put_at(22, 21, "    <Press any key to stop scan>");
}

void draw_interactive_screen(ScreenBox& box, int highest)
{
    open_box(box, BoxLook{.left = 10, .top = 2, .width = 33, .height = 10});
    set_colours(Colour::Black, Colour::LightGrey, 0);
    char text[64];
    put_at(12, 5, " Scanned address = ");
    std::snprintf(text, sizeof text, " Communicate Port = %s", com_port_name(Program.link.com_port));
    put_at(15, 9, text);
    std::snprintf(text, sizeof text, " Baudrate         = %s", baud_text(Program.link.baud_index));
    put_at(15, 10, text);
    show_limit(15, 8, " Highest address  = ", highest);
    // Address 0 is written here because scan_network calls show_counter for it only on the
    // start-up screen, and its loop begins at 1.
    put_at(31, 5, "  0 (Dec)  ");
    put_at(32, 6, "00  (Hex)  ");
}

// The fixed field widths make each number cover the one before it: 26 is drawn as " 26 (Dec)" with
// "1A (Hex)" below. ScanScreen::none matches neither branch and draws nothing.
void show_counter(int address, ScanScreen screen)
{
    char dec[16], hex[16];
    if (screen == ScanScreen::startup) {
        set_colours(Colour::Yellow, Colour::Blue, 0);
        std::snprintf(dec, sizeof dec, "%3d (Dec)  ", address);
        std::snprintf(hex, sizeof hex, " %02X (Hex)  ", address);
        put_at(46, 12, dec);
        put_at(46, 13, hex);
    } else if (screen == ScanScreen::interactive) {
        set_colours(Colour::Black, Colour::LightGrey, 1);
        std::snprintf(dec, sizeof dec, "%3d (Dec)  ", address);
        std::snprintf(hex, sizeof hex, "%02X (Hex)  ", address);
        put_at(31, 5, dec);
        put_at(32, 6, hex);
    }
}

}  // namespace

int scan_network(int highest, ScanScreen screen, const ScanProgress& progress, const ScanStop& stop)
{
    // Only the interactive search clears the records here; the other two start with the table as
    // their caller left it.
    if (screen == ScanScreen::interactive) clear_module_table();
    clear_module_list();
    clear_present_flags();
    ScreenBox box;  // the scan's own box, on either screen
    if (screen == ScanScreen::startup) {
        draw_startup_screen(box, highest);
        show_counter(0, screen);
    } else if (screen == ScanScreen::interactive) {
        draw_interactive_screen(box, highest);
    }

    int count = 0;
    int found = 0;
    Program.scan_stopped_at = -1;
    // A screenless scan leaves scan_highest alone, so main_screen_note goes on speaking of the
    // last scan made on a screen.
    if (screen != ScanScreen::none) Program.scan_highest = highest;
    // The address listed is the one identify_at_00 puts into found, not a fixed 0.
    if (identify_at_00(found)) set_list_entry(count++, found);
    if (progress) progress(0, count);
    // A stop counts only while addresses remain. With highest 0 the scan is already complete, so
    // stop is not asked; otherwise a stop here sets 0, which keeps the loop below from starting.
    if (highest > 0 && stop && stop()) Program.scan_stopped_at = 0;
    for (int a = 1; Program.scan_stopped_at < 0 && a <= highest && a < kModuleAddresses; ++a) {
        // Drawn before the probe, so the screen shows the address being waited for.
        show_counter(a, screen);
        if (identify_at(a)) set_list_entry(count++, a);
        if (progress) progress(a, count);
        if (screen != ScanScreen::none && key_pressed()) {
            // A key after the last address leaves nothing unsearched, so the list is not marked
            // partial. With highest 31, a key after address 30 stores 30, while one after 31
            // leaves -1.
            if (a < highest) Program.scan_stopped_at = a;
            show_stopped_help(a, count);
            read_key();
            break;
        }
        if (stop && stop()) {
            if (a < highest) Program.scan_stopped_at = a;
            break;
        }
    }

    if (screen != ScanScreen::none) close_box(box);
    // A scan that found nothing returns before module_count and list_page are set here, but
    // scan_stopped_at already holds this scan's result.
    if (count == 0) return -1;
    Program.module_count = count;
    Program.list_page = 0;
    return 0;
}

int ask_highest_address()
{
    show_key_help("<ENTER>  execute", "<ESC> exit");
    ScreenBox box;
    open_box(box, BoxLook{.left = 10, .top = 2, .width = 44, .height = 10});
    set_colours(Colour::Black, Colour::LightGrey, 0);
    char text[64];
    // A limited search asks for no more than its limit; the prompt ends where it always did.
    std::snprintf(text, sizeof text, "Highest scanned address (0 to %d) =", Program.search_limit);
    // The prompt is aligned to the right and ends in column 48, beside the input field at 49. With
    // limit 255 it has 36 characters and starts in column 13; with limit 31 it has 35 and starts
    // in column 14.
    put_at(49 - int(std::strlen(text)), 5, text);
    int value = Program.search_limit;
    const HelpTopic topic(HelpScreen::search);
    for (;;) {
        set_colours(Colour::Black, Colour::LightGrey, 0);
        std::snprintf(text, sizeof text, " Communication Port = %s", com_port_name(Program.link.com_port));
        put_at(18, 8, text);
        std::snprintf(text, sizeof text, " Baudrate           = %s", baud_text(Program.link.baud_index));
        put_at(18, 9, text);
        show_help_line("Please input a decimal number ..");
        set_colours(Colour::Black, Colour::LightGrey, 0);
        value = edit_integer(value, 49, 5, 3);
        // -1 passes the check because it is the answer for Esc and goes back to the caller. Any
        // other number out of range is refused and stays in value, so the editor offers it again
        // for correction.
        if (value >= -1 && value <= Program.search_limit) break;
        say_refusal(range_reason(0, Program.search_limit, 0, "").c_str());
    }
    close_box(box);
    return value;
}

int startup_search()
{
    if (!open_current_line()) return 0;
    show_help_line(kStopHelp);
    // The result of scan_network is translated, since its 0 for success would here mean that the
    // line could not be opened.
    return scan_network(Program.search_limit, ScanScreen::startup) == 0 ? 1 : -1;
}

int interactive_search()
{
    if (!open_current_line()) return 0;
    const int highest = ask_highest_address();
    if (highest < 0) return 0;
    show_help_line(kStopHelp);
    return scan_network(highest, ScanScreen::interactive) == 0 ? 1 : -1;
}

std::string main_screen_note()
{
    // The first reason that applies wins: a line that would not open, then a stopped scan, then a
    // limit. A limited scan that was stopped is therefore reported as partial.
    if (!line_is_open() && !Link.LastOpenError.empty())
        return std::string(com_port_name(Program.link.com_port)) + ": " + Link.LastOpenError;
    if (Program.scan_stopped_at >= 0)
        return "Partial list: the scan stopped at address " + std::to_string(Program.scan_stopped_at);
    if (limited() && Program.scan_highest >= 0)
        return "Limited list: no address above " + std::to_string(Program.scan_highest) + " searched";
    return "";
}

void reset_network_state()
{
    // -1 stands for no stop and no scan on a screen yet, because 0 is a real address. search_limit
    // returns to the full range, so a limit of the caller's own must be stored after this call.
    Program.scan_stopped_at = -1;
    Program.scan_highest = -1;
    Program.search_limit = kHighestAddress;
    clear_module_list();
    Program.module_count = 0;
    Program.list_page = 0;
    Program.modules_found = 0;
    reset_link_settings();
}
