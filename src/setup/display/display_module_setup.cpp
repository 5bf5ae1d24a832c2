/*
 * Builds and runs the setup program of a module with an analog input, alarms, linear scaling and
 * an LED display. The setting and scaling tabs edit the session's working copy, while the setting
 * panel is drawn from the module table's record. Each reading cycle asks the module for its input,
 * alarm status and event counter, and keeps the last two in a state shared through the cycle's
 * callback. The setting page ends in the shared configuration write, to which this code adds its
 * confirmation, a wait chosen by range and a step after the read-back.
 */
#include "setup/display/display_module_setup.hpp"
#include "setup/common/work_area.hpp"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "link/alarm_commands.hpp"
#include "link/display_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "model/codecs/all.hpp"
#include "model/keycodes.hpp"
#include "model/timing.hpp"
#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/alarm_setting.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/input_readings.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setting_fields.hpp"
#include "setup/common/setting_panels.hpp"
#include "setup/common/setup_helpers.hpp"

#include "setup/display/display_scaling.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/pick_list.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kValueColumn = 18;
constexpr BoxLook kConfirmBox{10,           8, 50, 12, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                              Colour::Black};
constexpr BoxLook kFormatBox{20,           14, 18, 5, Colour::Black, Colour::LightGrey, Frame::Single, Colour::Black,
                             Colour::Black};

// Leaves light grey on blue as the current colours, so plain put_at calls after it need their own.
void rule(int y)
{
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    put_at(3, y, std::string(76, '\xC4').c_str());
}

const char* range_text(const ModuleRecord& r) { return codec::kRange6832.text_of(r.range_code); }
const char* format_text(const ModuleRecord& r) { return text_at(TextList(kDisplayFormatTexts), r.data_format); }

void draw_labels(SetupSession& session)
{
    const int a = session.address;
    put_yellow(3, 7, " Reading:");
    put_yellow(29, 7, "DI      :");
    put_yellow(29, 8, "Counter :");
    put_yellow(54, 7, "DO0:");
    put_yellow(54, 8, "DO1:");
    rule(9);
    rule(18);
    show_display_setting_panel(a);
    show_alarm_panel(a, session.working);
    if (module_record(a).scaling_on == 1) show_scaling_summary(a);

    // Where the tab menu starts: the summary once more, and both limits read (only a failure shows).
    if (session.working.scaling_on == 1) show_scaling_summary(a);
    // This TimeoutCount holds for both limit reads; their text is dropped, as only the results
    // matter here.
    ScopedTimeout wait(20);
    std::string text;
    if (read_alarm_limit(a, text, LimitSide::high) != 1) put_white(62, 7, "comm error   ");
    if (read_alarm_limit(a, text, LimitSide::low) != 1) put_white(62, 8, " comm error ");
}

// The reading field: "%.4f " while scaling is on; in the linear-mapping format without scaling the
// module's value means nothing here, and the field is left alone (empty text).
std::string display_reading(const ModuleRecord& copy, int result, double value, const ModuleRecord& r)
{
    // Both early returns need result 1, so a failed read reaches reading_text with its result
    // whatever the scaling or format. With scaling on, 12.5 is drawn as "12.5000 ", and the blank
    // covers one character left by a longer text.
    if (result == 1 && r.scaling_on != 0) {
        char text[48];
        std::snprintf(text, sizeof text, "%.4f ", value);
        return text;
    }
    if (result == 1 && r.data_format == 3) return "";
    return reading_text(copy, result, value, r.data_format);
}

void reading_cycle(SetupSession& session, InputReadings& s)
{
    // The record is taken afresh on each cycle by the session's address, so the readings follow a
    // module whose address was changed.
    const int a = session.address;
    ModuleRecord& r = module_record(a);
    cursor_off();
    double value = 0;
    int result = 0;
    {
        // The block ends this TimeoutCount before the alarm commands get theirs of 8. The delay
        // inside it separates the analog read from the command that follows.
        ScopedTimeout wait(5);
        result = read_analog_input(a, r.data_format, value);
        delay_units(10);
    }
    // An empty text means the field is left alone, so what was drawn there before stays.
    if (const std::string text = display_reading(session.working, result, value, r); !text.empty())
        put_white(13, 7, text.c_str());
    {
        ScopedTimeout wait(8);
        read_alarm_status(a, s.di);
        long count = 0;
        // A failed counter read keeps the last count that was read, and that one is drawn again
        // below.
        if (read_event_counter(a, count) == 1) s.count = count;
    }
    show_inputs_and_outputs(s, r);
}

// The format list: three formats, and the linear mapping as a fourth line only while it is the
// module's format (it is set with the scaling, not chosen here).
void open_format_list(ModuleRecord& copy)
{
    PickListLook look;
    look.box = kFormatBox;
    // While the format is 3 the list must have its fourth line, or the current choice passed to
    // run_pick_list would lie outside the list.
    const std::size_t count = copy.data_format == 3 ? 4 : 3;
    const int chosen = run_pick_list(look, TextList(kDisplayFormatTexts).first(count), copy.data_format);
    // The line number is the format code itself, so the second line stores 1. A negative result
    // means nothing was chosen and the format stays.
    if (chosen >= 0) copy.data_format = std::int16_t(chosen);
}

// The format field's key wait: Left and Right do nothing here.
int format_field_key(ModuleRecord& copy)
{
    // Returns 1 for down, 0 for up and -1 for Esc. Enter returns 1 as Down does, even when the
    // list was left without a choice.
    cursor_on();
    for (;;) {
        const KeyCode k = read_key();
        if (k == key::Enter) {
            cursor_off();
            open_format_list(copy);
            return 1;
        }
        if (k == key::Down || k == key::Up || k == key::Esc) {
            cursor_off();
            return k == key::Down ? 1 : k == key::Up ? 0 : -1;
        }
    }
}

void draw_confirmation(const ModuleRecord& r, int new_address)
{
    char address[16];
    std::snprintf(address, sizeof address, "%3d(%02XH)", new_address & 0xFF, new_address & 0xFF);
    const char* labels[] = {"Address     :", "Input range :", "Data format :", "Baudrate    :", "Checksum    :"};
    const char* values[] = {address, range_text(r), format_text(r), codec::kBaud.text_of(r.baud_code),
                            codec::checksum_confirmation_text(r.checksum)};
    // Row 10 + i pairs labels[i] with values[i], so another line needs an entry in both arrays and
    // a higher bound here.
    for (int i = 0; i < 5; ++i) {
        set_colours(Colour::Yellow, Colour::Blue, 0);
        put_at(12, 10 + i, labels[i]);
        put_white(26, 10 + i, values[i]);
    }
}

// The limit belongs to the longer wait: range code 0x14 gives 600, 0x15 gives 200.
int display_wait_units(int range_code) { return range_code <= 0x14 ? 600 : 200; }

// Runs as the write's after_read_back step and refills the copy from the module. The result is
// dropped, because a failed read leaves the copy's values standing.
void read_scaling_into(int address, ModuleRecord& copy) { display_read_record(address, copy); }

}  // namespace

void show_display_setting_panel(int address)
{
    // The panel shows the table's record, so an edit made only in the working copy does not appear
    // here.
    const ModuleRecord& r = module_record(address);
    char text[16];
    std::snprintf(text, sizeof text, "%3d(%02XH)", address & 0xFF, address & 0xFF);
    draw_setting_panel(text, range_text(r), format_text(r), codec::kBaud.text_of(r.baud_code),
                       codec::checksum_text(r.checksum));
}

void show_scaling_summary(int address)
{
    put_yellow(4, 19, "Module Input :");
    put_yellow(4, 20, "Scaling Range:");
    using Read = int (*)(int, float&, float&);
    // The readers share one signature, so a single loop serves both rows: index 0 on row 19, index
    // 1 on row 20. Each row is judged by its own read, and one can show limits while the other
    // shows the error.
    const Read reads[2] = {read_module_limits, read_scaling_range};
    for (int row = 0; row < 2; ++row) {
        float low = 0, high = 0;
        const int y = 19 + row;
        if (reads[row](address, low, high) == 1) {
            // One buffer serves both limits, so the low one must be drawn before the high one is
            // formatted. The largest float needs 46 bytes: sign, 39 digits, point, four decimals
            // and the ending zero.
            char text[48];
            std::snprintf(text, sizeof text, "%.4f", double(low));
            put_white(19, y, text);
            std::snprintf(text, sizeof text, "%.4f", double(high));
            put_white(33, y, text);
        } else {
            put_white(19, y, "comm error");
            put_white(33, y, "comm error");
        }
    }
}

int write_display_module_configuration(SetupSession& session)
{
    ConfigurationWrite write;
    write.confirm_box = kConfirmBox;
    write.draw_confirmation = draw_confirmation;
    // The wait follows the range code instead of being fixed; the wait box and the format byte
    // keep the defaults of ConfigurationWrite.
    write.wait_units = display_wait_units;
    write.after_read_back = read_scaling_into;
    return write_configuration(session, write);
}

void edit_display_module_setting(SetupSession& session)
{
    // Both addresses start out equal, so old_address is the one to return to unless the write
    // succeeds.
    session.old_address = session.new_address = session.address;
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    ModuleRecord& copy = session.working;
    // Each field is a pair: the first function draws the value, the second waits for a key and
    // gives the move. They hold the copy by reference, which is sound because it belongs to the
    // session and the array ends with this function.
    std::array<Field, 5> fields{{
        address_setting_field(session, 11, 'H', 3),
        {[&copy](bool current) { draw_field_value(kValueColumn, 12, current, range_text(copy)); },
         [&copy] { return field_move(pick_field_key(copy, pick::DisplayRange)); }},
        {[&copy](bool current) { draw_field_value(kValueColumn, 13, current, format_text(copy)); },
         [&copy] { return field_move(format_field_key(copy)); }},
        {[&copy](bool current) { draw_field_value(kValueColumn, 14, current, codec::kBaud.text_of(copy.baud_code)); },
         [&copy] { return field_move(pick_field_key(copy, pick::Baud)); }},
        {[&copy](bool current) { draw_field_value(kValueColumn, 15, current, codec::checksum_text(copy.checksum)); },
         [&copy] { return field_move(pick_field_key(copy, pick::Checksum)); }},
    }};
    // However the field page is left, control goes on to the write, which is given the
    // confirmation to draw.
    run_field_page(fields);
    if (write_display_module_configuration(session) == 1) session.old_address = session.new_address;
}

SetupProgram display_module_program()
{
    // The state is shared because the program is returned and its callback outlives this function;
    // copies of the program use the same readings.
    auto state = std::make_shared<InputReadings>();
    SetupProgram program;
    program.title = "TAVO-6834D Setup Program";
    program.firmware_version = firmware_reader();
    program.draw_labels = draw_labels;
    program.reading_cycle = [state](SetupSession& session) { reading_cycle(session, *state); };
    program.tabs = {
        {"Module setting", 2,
         [](SetupSession& session) {
             edit_display_module_setting(session);
             // Follows the module to its new address after a write, and otherwise goes back to the
             // one before the edit.
             session.address = session.old_address;
         }},
        {"Output data", 18, edit_digital_outputs},
        {"Alarm setting", 31, edit_alarm_setting},
        {"Linear Scaling", 46, [](SetupSession& session) { edit_linear_scaling(session.address, session.working); }},
        {"LED display", 62, [](SetupSession& session) { edit_display_value(session.address); }},
    };
    program.data_entry = [](SetupSession&) { show_data_entry_screen(); };
    return program;
}

// The program is built anew for each run, so no inputs or counts are carried over from an earlier
// one.
void display_module_setup(SetupSession& session) { run_setup_program(display_module_program(), session); }
