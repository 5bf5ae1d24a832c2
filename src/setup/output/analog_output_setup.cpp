/*
 * Sets up an analog output module: a main screen that shows the output value and its readback, one
 * tab for the module's settings and one for sending a value. analog_output_setup only fills a
 * SetupProgram with callbacks and hands it to run_setup_program. The module record of the current
 * address supplies the data format and range that decide how values are shown. show_output_values
 * does the reading for both the main screen and the output tab, while setting edits go into
 * session.working and reach the module through write_module_configuration.
 */
#include "setup/output/analog_output_setup.hpp"
#include "setup/common/work_area.hpp"

#include <array>
#include <cstdio>
#include <string>

#include "link/analog_output_commands.hpp"
#include "link/code_tables.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/output_values.hpp"
#include "model/codecs/all.hpp"
#include "model/timing.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/output_data_page.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setting_fields.hpp"
#include "setup/common/setup_helpers.hpp"

#include "setup/output/output_fields.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

// The labels start at column 4 and are 14 wide, so values begin at 18. Panel, editors and typed
// output share this column, so each draws over the other's text.
constexpr int kValueColumn = 18;
constexpr const char* kCommError = "comm error";

// The same slew code stands for different rates on voltage and current ranges, so the range picks
// the table. After a change of range the text can change although the code has not.
const char* slew_text(const ModuleRecord& r)
{
    return text_at(r.range_code == kRange0to10V ? TextList(kVoltageSlewRates) : TextList(kCurrentSlewRates),
                   r.slew_code);
}

void draw_setting_panel(int a)
{
    const ModuleRecord& r = module_record(a);
    const char* labels[6] = {
        "Address     : ", "Output range: ", "Data format : ", "Slew rate   : ", "Baudrate    : ", "Checksum    : "};
    for (int i = 0; i < 6; ++i) put_yellow(4, 11 + i, labels[i]);
    char address[16];
    // Decimal and hex of the low eight bits: address 26 shows as " 26(1Ah)".
    std::snprintf(address, sizeof address, "%3d(%2Xh)", a & 0xFF, a & 0xFF);
    white_on_blue();
    put_at(kValueColumn, 11, address);
    // Range codes start at 0x30, so code 0x31 is entry 1 of the list.
    put_at(kValueColumn, 12, text_at(TextList(kOutputRanges), r.range_code - 0x30));
    put_at(kValueColumn, 13, codec::kFormat.first(codec::kUsualFormatItems).text_of(r.data_format));
    put_at(kValueColumn, 14, slew_text(r));
    put_at(kValueColumn, 15, codec::kBaud.text_of(r.baud_code));
    put_at(kValueColumn, 16, codec::checksum_text(r.checksum));
}

void draw_labels(SetupSession& session)
{
    put_yellow(4, 7, "OutData  :");
    put_yellow(4, 8, "Readback :");
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    put_at(3, 9, std::string(75, '\xC4').c_str());
    draw_setting_panel(session.address);
}

// A value text in the page's form: its unit, "%" or "HEX" after it.
std::string shown(const std::string& text, bool edit, const ModuleRecord& r)
{
    // The blanks at the end wipe what a longer earlier value left behind. A format that is neither
    // percent nor hex gets the unit of the range.
    char out[48];
    switch (r.data_format) {
    case kFormatPercent: std::snprintf(out, sizeof out, edit ? "%s  %% " : "%s %%     ", text.c_str()); break;
    case kFormatHex: std::snprintf(out, sizeof out, edit ? "%s   HEX " : "%s HEX     ", text.c_str()); break;
    default:
        std::snprintf(out, sizeof out, edit ? "%s  %s " : "%s %s     ", text.c_str(), range_unit(r.range_code));
        break;
    }
    return out;
}

void put_value(int y, const std::string& text, bool read, bool edit, const ModuleRecord& r)
{
    // While editing, a failed read shows the bare error text with no unit. The string made by
    // shown lives until put_at returns, so its c_str() is valid there but must not be kept.
    put_at(kValueColumn, y, edit && !read ? text.c_str() : shown(text, edit, r).c_str());
}

}  // namespace

// Reads the value and its readback and draws both. The result tells only whether the value was
// read; a failed readback shows as "comm error" and changes nothing else. value_text receives the
// plain text without a unit, or the error text.
bool show_output_values(int a, bool edit, std::string& value_text)
{
    const ModuleRecord& r = module_record(a);
    delay_units(30);
    bool value_read = false;
    {
        // The timeout covers the value read alone; the readback below runs under the one in force
        // outside.
        ScopedTimeout wait(10);
        value_read = read_output_value(a, value_text) == 1;
    }
    delay_units(20);
    if (!value_read) value_text = kCommError;
    std::string readback;
    const bool readback_read = read_output_readback(a, readback) == 1;
    if (!readback_read) readback = kCommError;
    // Red marks the value line as the one being edited. The colour goes back to blue before the
    // readback, which is never edited.
    if (edit) white_on_red();
    else white_on_blue();
    put_value(7, value_text, value_read, edit, r);
    white_on_blue();
    put_value(8, readback, readback_read, edit, r);
    return value_read;
}

// Lets the operator change the settings in session.working, then calls the write step however the
// page was left. The outcome is told through old_address: it takes the new address only after a
// successful write, and the tab takes the session's address from it.
void edit_output_module_setting(SetupSession& session)
{
    session.old_address = session.new_address = session.address;
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    // The draw and edit functions of the fields below refer to this copy, so the shown module
    // record stays as it is while fields change.
    ModuleRecord& copy = session.working;
    // The order here is the order of the items on the page, and rows 11 to 16 match those of
    // draw_setting_panel.
    std::array<Field, 6> fields{{
        address_setting_field(session, 11, 'H', 3),
        {[&copy](bool current) {
             draw_field_value(kValueColumn, 12, current, text_at(TextList(kOutputRanges), copy.range_code - 0x30));
         },
         [&copy] { return field_move(output_range_field(copy)); }},
        {[&copy](bool current) {
             draw_field_value(kValueColumn, 13, current,
                              codec::kFormat.first(codec::kUsualFormatItems).text_of(copy.data_format));
         },
         [&copy] { return field_move(pick_field_key(copy, pick::DataFormat)); }},
        {[&copy](bool current) { draw_field_value(kValueColumn, 14, current, slew_text(copy)); },
         [&copy] { return field_move(slew_rate_field(copy)); }},
        {[&copy](bool current) { draw_field_value(kValueColumn, 15, current, codec::kBaud.text_of(copy.baud_code)); },
         [&copy] { return field_move(pick_field_key(copy, pick::Baud)); }},
        {[&copy](bool current) { draw_field_value(kValueColumn, 16, current, codec::checksum_text(copy.checksum)); },
         [&copy] { return field_move(pick_field_key(copy, pick::Checksum)); }},
    }};
    run_field_page(fields);
    if (write_module_configuration(session) == 1) session.old_address = session.new_address;
}

void edit_output_value(SetupSession& session)
{
    const int a = session.address;
    const ModuleRecord& r = module_record(a);
    OutputDriver d;
    d.format = r.data_format;
    d.range = r.range_code;
    // Reads with edit set, so the value appears in red on row 7, where typing also takes place.
    d.refresh = [a](std::string& text) { return show_output_values(a, true, text); };
    // Only a result of 1 counts as sent.
    d.send = [a](const std::string& text) { return write_output(a, text) == 1; };
    d.typed_x = kValueColumn;
    d.typed_y = 7;
    run_output_data_page(d);
}

void analog_output_setup(SetupSession& session)
{
    SetupProgram program;
    program.title = "TAVO-6841 Setup Program";
    program.firmware_version = firmware_reader();
    program.draw_labels = draw_labels;
    program.reading_cycle = [](SetupSession& s) {
        cursor_off();
        // The main screen needs just the drawing, so the text is dropped.
        std::string text;
        show_output_values(s.address, false, text);
    };
    program.tabs = {
        {"Module setting", 2,
         [](SetupSession& s) {
             edit_output_module_setting(s);
             // Later readings must go to the address the module answers at: the new one after a
             // successful write, otherwise the old one.
             s.address = s.old_address;
         }},
        {"Output data", 20, edit_output_value},
    };
    program.help1 = "<RIGHT/LEFT> menu select      <ENTER> confirm";
    program.data_entry = [](SetupSession&) { show_data_entry_screen(); };
    run_setup_program(program, session);
}
