#include "tools/module_log.hpp"

#include <cstdio>
#include <cstring>

#include "link/code_tables.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "network/link_settings.hpp"
#include "network/module_list.hpp"
#include "platform/console.hpp"
#include "platform/printable.hpp"
#include "platform/printer.hpp"
#include "platform/replacing_file.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/pick_list.hpp"
#include "shell/refusal.hpp"
#include "shell/toolkit.hpp"

namespace {

const std::string kRule(75, '-');

// Each piece goes in at its position over blanks; what would run past the line's end is cut.
void place(std::string& line, std::size_t at, const std::string& piece)
{
    for (std::size_t i = 0; i < piece.size() && at + i < line.size(); ++i) line[at + i] = piece[i];
}

std::string unit_field(const ModuleRecord& r)
{
    // module_log_line looks up the range name with the same sum, so the unit and the remark
    // describe the same range.
    const int index = r.range_code + r.io_subtype;
    switch (r.data_format) {
    case 1: return "%";
    case 2: return "HEX";
    case 3:
        if (r.model_code == model::M6833) return " \xEA ";
        if (r.model_code == model::M6834D) return "   ";
        return range_unit(index);
    default: return range_unit(index);
    }
}

// Alarm mode and limits belong to the single-channel inputs; the eight-channel ones have none.
bool has_alarm_columns(const ModuleRecord& r)
{
    return r.range_code < 0x20 && r.model_code != model::M6837 && r.model_code != model::M6838;
}

const char* alarm_mode_text(const ModuleRecord& r)
{
    // The latch flag counts only while the alarm is on; one left set on a disabled alarm still
    // shows "Disable".
    if (!r.alarm_enabled) return "Disable";
    return r.alarm_latch ? "Latch" : "Momentary";
}

// The list in order, up to the first entry without a module.
std::vector<int> listed_addresses()
{
    std::vector<int> out;
    for (int n = 0; n < Program.module_count && n < kModuleAddresses; ++n) {
        const int a = list_address(n);
        if (a < 0 || a >= kModuleAddresses) break;
        out.push_back(a);
    }
    return out;
}

std::string port_line() { return std::string("COMPORT: ") + com_port_name(Program.link.com_port); }
std::string baud_line() { return std::string("BAUD_RATE: ") + baud_text(Program.link.baud_index); }

// The box of the file and printer failures, with its wait for a key.
void failure_box(const char* text)
{
    ScreenBox box;
    open_box(box,
             BoxLook{.left = 20, .top = 7, .width = 30, .height = 6, .text = Colour::White, .background = Colour::Red});
    set_colours(Colour::White, Colour::Red, 0);
    put_at(22, 9, text);
    put_at(22, 11, "Press any key to continue");
    read_key();
    close_box(box);
}

void show_name(const std::string& name)
{
    set_colours(Colour::LightGrey, Colour::Black, 1);
    std::string shown = name;
    // Padding to the full field overwrites the last letter of a longer name after a Backspace.
    shown.resize(kLogNameLength, ' ');
    put_at(38, 11, shown.c_str());
}

// The name field: the first key other than Backspace, Enter or Esc replaces the whole name; printable
// characters other than the blank go in, at most 15. False on Esc.
bool edit_log_name(std::string& name)
{
    show_key_help("<ENTER> save", "<ESC> exit");
    bool typed = false;
    cursor_on();
    for (;;) {
        show_name(name);
        // Column 38 is also where show_name writes the field; the two have to move together.
        platform::console().place_cursor(38 + int(name.size()), 11);
        const int k = read_key();
        if (k == key::Esc) {
            cursor_off();
            return false;
        }
        if (k == key::Enter) {
            cursor_off();
            return true;
        }
        if (k == key::Backspace) {
            if (!name.empty()) name.pop_back();
            continue;
        }
        // Clearing comes before the character test, so even a key that adds nothing, such as the
        // blank, empties the name. Backspace does not set typed, so a letter typed after it still
        // replaces what is left.
        if (!typed) name.clear();
        typed = true;
        if (k >= 33 && k <= 127 && int(name.size()) < kLogNameLength) name.push_back(char(k));
    }
}

}  // namespace

std::string module_log_line(int address)
{
    const ModuleRecord& r = module_record(address);
    std::string line(kLogLineWidth, ' ');
    if (r.answers_at_00) line[0] = '*';
    char text[16];
    std::snprintf(text, sizeof text, "%3d(%02XH)", address & 0xFF, address & 0xFF);
    place(line, 1, text);
    place(line, 16, unit_field(r));
    if (has_alarm_columns(r)) {
        place(line, 21, alarm_mode_text(r));
        place(line, 31, format_list_value(address, r.high_alarm));
        place(line, 41, format_list_value(address, r.low_alarm));
    }
    place(line, 51, range_name(r.range_code + r.io_subtype));
    // The name came from the line: any byte of it shown escaped. An escape longer than the five
    // columns pushes the rest of the line along rather than being cut.
    const std::string name = platform::printable(std::string_view(r.name, strnlen(r.name, sizeof r.name)));
    if (name.size() <= 5) place(line, 10, name);
    else line.replace(10, 5, name);
    return line;
}

std::vector<std::string> module_log_lines()
{
    std::vector<std::string> lines{
        port_line(),
        baud_line(),
        kRule,
        " Address  Model Unit Alarm     High      Low                 Remark",
        " Dec(Hex)            Status    Limit     Limit                   ",
        kRule,
    };
    // With no modules listed the result is still complete: port, baud rate, headings and rules
    // with nothing between them.
    for (int a : listed_addresses()) lines.push_back(module_log_line(a));
    lines.push_back(kRule);
    return lines;
}

std::string module_log_text()
{
    std::string out;
    for (const std::string& line : module_log_lines()) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool write_module_log(std::FILE* out)
{
    const std::string text = module_log_text();
    // fwrite may only have filled the stream's buffer, so a full disk can first show in fflush;
    // both have to succeed.
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

std::vector<std::string> printed_log_lines()
{
    std::vector<std::string> lines{
        port_line(),
        baud_line(),
        kRule,
        "Address  Model Unit Alarm      High      Low     Chksum    Remark",
        "DEC(HEX)                       Limit     Limit                   ",
        kRule,
    };
    for (int a : listed_addresses()) lines.push_back(module_log_line(a));
    for (std::string& line : lines) line += "\r\n";
    // Added after the loop that appends CR LF, so this last line alone ends in a bare line feed.
    lines.push_back(kRule + "\n");
    return lines;
}

int save_module_log()
{
    std::string name = kDefaultLogName;
    ScreenBox box;
    open_box(box, BoxLook{.left = 17, .top = 8, .width = 40, .height = 6});
    set_colours(Colour::Black, Colour::LightGrey, 0);
    put_at(19, 11, "Output file name =");
    const bool accepted = edit_log_name(name);
    close_box(box);
    if (!accepted) return 0;

    // Written beside and renamed in: a write that fails leaves the file that was there as it was.
    platform::ReplacingFile file(name);
    if (!file.is_open()) {
        failure_box("File opening error");
        return 0;
    }
    // A file that could not be written in full is not reported as saved.
    if (!write_module_log(file.file()) || !file.commit()) {
        failure_box("File writing error");
        return 0;
    }
    // The name typed may not be the one in mind: the help line says which file was written, until
    // the next key, as a refusal's reason stands there (no bell: nothing was refused).
    say_refusal(("Module list saved to " + name).c_str(), 0);
    return 1;
}

int print_module_log()
{
    if (Program.modules_found == 0) return -1;
    platform::Printer& p = platform::printer();
    std::string why;
    if (!platform::printer_ready(why) || !p.begin_job(kDefaultLogName, why)) {
        failure_box("Printer is not ready");
        return -1;
    }
    for (const std::string& line : printed_log_lines()) {
        if (!p.write(line)) {
            p.abandon_job();
            failure_box("Printer is not ready");
            return -1;
        }
    }
    if (!p.end_job()) {
        failure_box("Printer is not ready");
        return -1;
    }
    return 1;
}

int file_menu()
{
    static const char* const items[] = {"Save ", "Print"};
    const PickListLook look = menu_list_look(BoxLook{.left = 51, .top = 2, .width = 8, .height = 3});
    const HelpTopic topic(HelpScreen::file);
    run_pick_list(look, items, 0, [](int item) {
        if (item == 0) save_module_log();
        else print_module_log();
        return PickStep::Stay;
    });
    return 0;
}
