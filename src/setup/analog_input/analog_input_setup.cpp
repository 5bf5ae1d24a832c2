#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/common/work_area.hpp"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "link/alarm_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "model/codecs/all.hpp"
#include "model/keycodes.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/alarm_setting.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/input_readings.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setting_fields.hpp"
#include "setup/common/setting_panels.hpp"
#include "setup/common/setup_helpers.hpp"
#include "setup/common/two_output_page.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/refusal.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kValueColumn = 18;

bool thermocouple(int range_code) { return range_code > 0x0D; }

void draw_labels(SetupSession& session)
{
    const ModuleRecord& r = module_record(session.address);
    put_yellow(3, 7, " Reading:");
    if (thermocouple(r.range_code)) put_yellow(3, 8, " BurnOut:");
    put_yellow(29, 7, "DI      :");
    put_yellow(29, 8, "Counter :");
    put_yellow(54, 7, "DO0:");
    put_yellow(54, 8, "DO1:");
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    put_at(3, 9, std::string(76, '\xC4').c_str());
    show_setting_panel(session.address);
    show_alarm_panel(session.address, session.working);
}

void reading_cycle(SetupSession& session, InputReadings& s)
{
    const int a = session.address;
    ModuleRecord& r = module_record(a);
    double value = 0;
    int result = 0;
    {
        ScopedTimeout wait(5);
        result = read_analog_input(a, r.data_format, value);
        delay_units(10);
        if (thermocouple(r.range_code)) {
            bool burnt = false;
            if (read_burnout_status(a, burnt) == 1) s.burnt_out = burnt;
        }
    }
    white_on_blue();
    put_at(13, 7, reading_text(session.working, result, value, r.data_format).c_str());
    if (thermocouple(r.range_code)) {
        if (s.burnt_out) white_on_red();
        put_at(13, 8, s.burnt_out ? "Burn-Out" : "Normal  ");
        white_on_blue();
    }
    {
        ScopedTimeout wait(8);
        read_alarm_status(a, s.di);
        std::string text;
        if (read_alarm_limit(a, text, LimitSide::high) == 1) s.high_text = text;
        if (read_alarm_limit(a, text, LimitSide::low) == 1) s.low_text = text;
        long count = 0;
        if (read_event_counter(a, count) == 1) s.count = count;
    }
    show_inputs_and_outputs(s, r);
}

std::string title_of(const ModuleRecord& r)
{
    if (r.model_code == model::M6832) return "TAVO-6832 Setup Program";
    return std::string("TAVO-") + r.name + " Setup Program";
}

FieldMove pick_move(ModuleRecord& copy, int kind) { return field_move(pick_field_key(copy, kind)); }

}  // namespace

void edit_input_module_setting(SetupSession& session)
{
    session.old_address = session.new_address = session.address;
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    ModuleRecord& copy = session.working;
    std::array<Field, 5> fields{{
        address_setting_field(session, 11, 'h', 2, kValueColumn),
        {[&copy](bool current) {
             draw_field_value(kValueColumn, 12, current, codec::input_range_text(copy.range_code));
         },
         [&copy] { return pick_move(copy, pick::Range); }},
        {[&copy](bool current) {
             draw_field_value(kValueColumn, 13, current,
                              codec::kFormat.first(codec::kUsualFormatItems).text_of(copy.data_format));
         },
         [&copy] { return pick_move(copy, pick::DataFormat); }},
        {[&copy](bool current) { draw_field_value(kValueColumn, 14, current, codec::kBaud.text_of(copy.baud_code)); },
         [&copy] { return pick_move(copy, pick::Baud); }},
        {[&copy](bool current) { draw_field_value(kValueColumn, 15, current, codec::checksum_text(copy.checksum)); },
         [&copy] { return pick_move(copy, pick::Checksum); }},
    }};
    run_field_page(fields);
    if (write_module_configuration(session) == 1) session.old_address = session.new_address;
}

void edit_digital_outputs(SetupSession& session)
{
    const int a = session.address;
    ModuleRecord& r = module_record(a);
    {
        ScopedTimeout wait(8);
        int di = 0;
        if (!read_alarm_status(a, di)) {
            white_on_blue();
            put_at(38, 8, " comm error ");
        }
    }
    if (session.working.alarm_enabled) {
        // The outputs belong to the alarm while it is on.
        say_refusal(kAlarmOwnsOutputs, 2);
        return;
    }
    TwoOutputPage page;
    page.address = a;
    page.bits = r.do_status;
    page.up_to_first = true;
    r.do_status = std::int16_t(run_two_output_page(page));
}

SetupProgram analog_input_program(int address)
{
    auto state = std::make_shared<InputReadings>();
    SetupProgram program;
    program.title = title_of(module_record(address));
    program.firmware_version = firmware_reader();
    program.draw_labels = draw_labels;
    program.reading_cycle = [state](SetupSession& session) { reading_cycle(session, *state); };
    program.tabs = {
        {"Module setting", 2,
         [](SetupSession& session) {
             edit_input_module_setting(session);
             session.address = session.old_address;
             show_setting_panel(session.address);
         }},
        {"Output data", 20, edit_digital_outputs},
        {"Alarm/Counter setting", 35, edit_alarm_setting},
    };
    program.data_entry = [](SetupSession&) { show_data_entry_screen(); };
    return program;
}

void analog_input_setup(SetupSession& session) { run_setup_program(analog_input_program(session.address), session); }
