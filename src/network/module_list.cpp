/*
 * Shows the found modules as a paged list and lets the user pick one. Program.list_page and a row
 * give a list position, list_address turns that into an address, and the address's record becomes
 * a line of fixed width. A record with an unconfirmed configuration is first read again from the
 * module, so drawing can wait on the serial line and change records. choose_module turns the
 * pages, moves the highlight and returns the chosen address.
 */
#include "network/module_list.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "link/code_tables.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/transaction.hpp"
#include "model/codecs/range_decimals.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "network/identify.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kFirstRow = 6;
constexpr int kLineColumn = 3;
// The search's count: a line drawn waits no longer for a module than a probe does.
constexpr int kConfirmTimeoutCount = 4;

// Overwrites in place and cuts off at the line's end, so the width stays fixed and a later piece
// wins where two overlap.
void put_piece(std::string& line, std::size_t pos, const std::string& piece)
{
    for (std::size_t i = 0; i < piece.size() && pos + i < line.size(); ++i) line[pos + i] = piece[i];
}

bool has_single_alarm(int model) { return model == model::M6831 || model == model::M6832 || model == model::M6834D; }

std::string unit_text(const ModuleRecord& r)
{
    // The subtype is nonzero just for range 0x40, where it picks the digital kind: 0x40 with
    // subtype 3 looks up entry 0x43.
    const int index = r.range_code + r.io_subtype;
    switch (r.data_format) {
    case 1: return "%";
    case 2: return "HEX";
    case 3:
        if (r.model_code == model::M6833) return " \xEA ";
        [[fallthrough]];
    default: return range_unit(index);
    }
}

std::string alarm_text(const ModuleRecord& r)
{
    if (r.alarm_enabled == 0) return "Disable";
    return r.alarm_latch == 0 ? "Momentary" : "Latch";
}

int entry_of_line(int i) { return list_address(kListPageSize * Program.list_page + i); }

std::string line_of(int address)
{
    // A full line of blanks wipes whatever an earlier page left on this row.
    if (address < 0) return std::string(kModuleLineWidth, ' ');
    // Must come before the text is built, since it may replace the range and format the text
    // shows.
    confirm_configuration(address);
    return module_line_text(address);
}

}  // namespace

std::string format_range_value(int address, double value)
{
    const ModuleRecord& r = module_record(address);
    char text[64];
    // Scaled values ignore the range's decimals: 12.5 becomes 13 characters, "  12.5000" and four
    // blanks.
    if (r.model_code == model::M6834D && r.scaling_on == 1) {
        std::snprintf(text, sizeof text, "%9.4f    ", value);
        return text;
    }
    const int decimals = range_decimals(r.range_code);
    // An empty text makes put_piece write nothing, so the limit's column stays blank.
    if (decimals < 0) return "";
    std::snprintf(text, sizeof text, "%6.*f", decimals, value);
    return text;
}

std::string slot_summary_text(int address)
{
    switch (module_record(address).slot_type[0]) {
    case 0x37: return "Slot 0 TAVO-7837";
    case 0x38: return "Slot 0 TAVO-7838";
    case 0x33: return "Slot 0 TAVO-7833";
    case 0x44: return "Slot 0 TAVO-7844";
    case 0x70: return "Slot 0 TAVO-7870";
    case 0x71: return "Slot 0 TAVO-7871";
    case 0x76: return "Slot 0 TAVO-7876";
    case 0x72: return "Slot 0 TAVO-7872";
    case 0x78: return "Slot 0 TAVO-7878";
    case 0x79: return "Slot 0 TAVO-7879";
    default: return "Slot 0 null ";
    }
}

std::string module_line_text(int address)
{
    const ModuleRecord& r = module_record(address);
    // The range and format here may not be the module's: neither its unit nor its range is shown.
    const bool unconfirmed = r.configuration_unconfirmed == 1;
    std::string line(kModuleLineWidth, ' ');
    if (in_init_state(r)) line[0] = '*';
    char text[32];
    std::snprintf(text, sizeof text, "%3d(%02XH)", address, address);
    put_piece(line, 1, text);
    put_piece(line, 10, std::string(r.name, strnlen(r.name, sizeof r.name)));
    if (r.scaling_on == 0 && !unconfirmed) put_piece(line, 16, unit_text(r));
    // Range 0x50 shows an alarm status but no limits, which are written for the single-alarm
    // models alone.
    if (has_single_alarm(r.model_code) || r.range_code == 0x50) put_piece(line, 21, alarm_text(r));
    if (has_single_alarm(r.model_code)) {
        // Keep the order high, low, remark: a scaled limit is 13 characters in a 10-column step,
        // so the high one's trailing blanks reach into the low column and the low one's into the
        // remark, and each next piece overwrites them.
        put_piece(line, 31, format_range_value(address, r.high_alarm));
        put_piece(line, 41, format_range_value(address, r.low_alarm));
    }
    put_piece(line, 51,
              unconfirmed            ? std::string("comm error")
              : r.range_code == 0x53 ? slot_summary_text(address)
                                     : std::string(range_name(r.range_code + r.io_subtype)));
    return line;
}

void confirm_configuration(int address)
{
    ModuleRecord& r = module_record(address);
    if (r.configuration_unconfirmed != 1) return;
    const ScopedChecksum sum(module_checksum(address));
    const ScopedTimeout wait(kConfirmTimeoutCount);
    ModuleConfiguration c;
    // On no answer the flag stays set, so the line shows "comm error" and the next drawing tries
    // again.
    if (read_configuration(wire_address(r, address), c) != 1) return;
    // store_configuration clears answers_at_00, so the value is kept here and put back; otherwise
    // a module found at address 00 would lose that mark.
    const std::int16_t at_00 = r.answers_at_00;
    store_configuration(address, c.range_code, c.baud_code, c.format);
    r.answers_at_00 = at_00;
    r.configuration_unconfirmed = 0;
}

// Each heading stands at its piece's position in module_line_text plus kLineColumn: the name at 10
// is headed at 13, the remark at 51 at 54.
void draw_list_headings()
{
    set_colours(Colour::Black, Colour::Blue, 0);
    const std::string blanks(kModuleLineWidth, ' ');
    put_at(3, 4, blanks.c_str());
    put_at(3, 5, blanks.c_str());
    set_colours(Colour::Black, Colour::Cyan, 1);
    put_at(3, 4, " Address ");
    put_at(3, 5, " Dec(Hex)");
    put_at(13, 4, "Model");
    put_at(13, 5, "     ");
    put_at(19, 4, "Unit");
    put_at(19, 5, "    ");
    put_at(24, 4, " Alarm   ");
    put_at(24, 5, " Status  ");
    put_at(34, 4, "  High   ");
    put_at(34, 5, "  Limit  ");
    put_at(44, 4, "  Low    ");
    put_at(44, 5, "  Limit  ");
    put_at(54, 4, "          Remark         ");
    put_at(54, 5, std::string(25, ' ').c_str());
}

void draw_module_line(int i, bool highlighted)
{
    if (highlighted) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
    const std::string text = line_of(entry_of_line(i));
    put_at(kLineColumn, kFirstRow + i, text.c_str());
}

void draw_list_page(int page)
{
    for (int i = 0; i < kListPageSize; ++i) {
        const std::string text = line_of(list_address(kListPageSize * page + i));
        set_colours(Colour::White, Colour::Blue, 0);
        put_at(kLineColumn, kFirstRow + i, text.c_str());
    }
}

// Returns the chosen address, or -1 on Esc. The caller's line is updated on Enter alone, while a
// page turned before Esc stays turned in Program.list_page.
int choose_module(int& line)
{
    // The line kept from an earlier choice may lie past the modules of this page.
    const int last = std::clamp(Program.module_count - 1 - kListPageSize * Program.list_page, 0, kListPageSize - 1);
    // With no modules last is 0, so the highlight rests on the first row.
    int n = std::clamp(line, 0, last);
    show_key_help("<UP/DOWN> module select    <PGUP> previous page    <PGDN> next page",
                  "<ESC>  exit                <ENTER> confirm");
    const HelpTopic topic(HelpScreen::module_list);
    for (;;) {
        draw_module_line(n, true);
        const int k = read_key();
        if (k == key::Enter) {
            line = n;
            return entry_of_line(n);
        }
        if (k == key::Esc) {
            draw_module_line(n, false);
            return -1;
        }
        if (k == key::Up) {
            if (n > 0) {
                draw_module_line(n, false);
                --n;
            }
        } else if (k == key::Down) {
            // Stops at the page's last row and at the last module, whichever comes first; moving
            // down never turns the page.
            if (n < kListPageSize - 1 && kListPageSize * Program.list_page + n < Program.module_count - 1) {
                draw_module_line(n, false);
                ++n;
            }
        } else if (k == key::PgUp) {
            // The highlight is removed first because on the first page nothing else redraws the
            // row; the loop then highlights the top line.
            draw_module_line(n, false);
            if (Program.list_page > 0) {
                --Program.list_page;
                draw_list_page(Program.list_page);
            }
            n = 0;
        } else if (k == key::PgDn) {
            draw_module_line(n, false);
            // Rounds up to whole pages: 33 modules give 48 / 16 - 1 = 2 as the last page index, 32
            // give 1, and none gives -1, so no page is turned.
            if (Program.list_page < (Program.module_count + 15) / 16 - 1) {
                ++Program.list_page;
                draw_list_page(Program.list_page);
            }
            n = 0;
        }
    }
}
