#include "setup/analog_input/rtd_setup.hpp"

#include <array>
#include <string>

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "model/codecs/all.hpp"
#include "model/timing.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/input_readings.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setting_fields.hpp"
#include "setup/common/setting_panels.hpp"
#include "setup/common/setup_helpers.hpp"
#include "shell/editors.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

const char* rtd_range_text(const ModuleRecord& r) { return text_at(TextList(kRtdRanges), r.range_code - 0x20); }
const char* rtd_format_text(const ModuleRecord& r) { return codec::kFormat.text_of(r.data_format); }

void draw_labels(SetupSession& session)
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(4, 7, "Reading:");
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    put_at(3, 9, std::string(75, '\xC4').c_str());
    show_rtd_setting_panel(session.address);
}

void reading_cycle(SetupSession& session)
{
    const int a = session.address;
    const ModuleRecord& r = module_record(a);
    cursor_off();
    double value = 0;
    int result = 0;
    {
        ScopedTimeout wait(5);
        result = read_analog_input(a, r.data_format, value);
        delay_units(10);
    }
    set_colours(Colour::White, Colour::Blue, 0);
    put_at(13, 7, reading_text(session.working, result, value, r.data_format).c_str());
}

}  // namespace

void show_rtd_setting_panel(int address)
{
    // The shared panel leaves the range row to the model and knows three formats only.
    show_setting_panel(address);
    const ModuleRecord& r = module_record(address);
    set_colours(Colour::White, Colour::Blue, 0);
    put_at(kSettingColumn, 12, rtd_range_text(r));
    put_at(kSettingColumn, 13, rtd_format_text(r));
}

void edit_rtd_module_setting(SetupSession& session)
{
    session.old_address = session.new_address = session.address;
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    std::array<Field, 5> fields{{
        address_setting_field(session, 11, 'H', 2),
        pick_setting_field(session, 12, pick::RtdRange, rtd_range_text),
        pick_setting_field(session, 13, pick::ChannelFormat, rtd_format_text),
        baud_setting_field(session, 14),
        checksum_setting_field(session, 15),
    }};
    run_field_page(fields);
    if (write_module_configuration(session) == 1) session.old_address = session.new_address;
}

void rtd_input_setup(SetupSession& session)
{
    SetupProgram program;
    program.title = "TAVO-6833 Setup Program";
    program.firmware_version = firmware_reader();
    program.draw_labels = draw_labels;
    program.reading_cycle = reading_cycle;
    program.tabs = {{"Module setting", 2, [](SetupSession& s) {
                         edit_rtd_module_setting(s);
                         s.address = s.old_address;
                     }}};
    program.help1 = "<RIGHT/LEFT> menu select       <ENTER> confirm";
    program.data_entry = [](SetupSession&) { show_data_entry_screen(); };
    run_setup_program(program, session);
}
