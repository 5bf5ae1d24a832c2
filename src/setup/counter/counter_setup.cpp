/*
 * Runs the interactive setup screens for this module family, with range_code deciding almost
 * everything. counter_setup loops over build_program, which picks the title, tabs and reading
 * cycle from the module's record, and run_setup_menu, which runs them. The reading cycles poll the
 * module over the link, keep some answers in session.working and paint fixed screen positions. The
 * pages edit session.working, and the module page ends in write_counter_configuration, which hands
 * the mode's own pieces to the common write_configuration. Address changes pass through
 * old_address and new_address, and session.address follows only after the page has returned.
 */
#include "setup/counter/counter_setup.hpp"
#include "setup/common/work_area.hpp"

#include <cstdio>
#include <string>

#include "link/alarm_commands.hpp"
#include "link/counter_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/transaction.hpp"
#include "model/codecs/all.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setting_fields.hpp"
#include "setup/common/setup_helpers.hpp"
#include "setup/counter/counter_panels.hpp"
#include "setup/counter/counter_settings.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

// draw_confirmation prints at constant positions, from column 12 in rows 10 to 14, so moving this
// box means changing those numbers as well.
constexpr BoxLook kConfirmBox{10,           8, 50, 12, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                              Colour::Black};

// Ten digits hold the largest 32-bit count, 4294967295, and leading zeros keep the width constant:
// 1234 becomes "0000001234". "comm error" is ten characters too, so count and error text overwrite
// each other completely.
std::string counter_text(std::uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%010lu", static_cast<unsigned long>(v));
    return text;
}

// Paints what the reading cycles do not repaint. In counter mode it also asks the module whether
// each counter is running, so drawing the labels there causes link traffic.
void draw_counter_labels(SetupSession& session)
{
    ModuleRecord& r = session.working;
    const int mode = r.range_code;
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    // 0xC4 is the horizontal line character of the PC code page 437. Starting in column 3, 76 of
    // them end in column 78.
    put_at(3, 9, std::string(76, '\xC4').c_str());
    put_at(3, 18, std::string(76, '\xC4').c_str());
    if (mode == kCounterMode) {
        put_yellow(3, 7, " Reading: CH0:");
        put_yellow(3, 8, "          CH1:");
        put_yellow(54, 7, "DO0 :");
        put_yellow(54, 8, "DO1 :");
        const bool d = counter_has_display(r);
        put_yellow(4, 19, d ? "High alarm      :" : "CH0 preset value:");
        put_yellow(4, 20, d ? "High_high alarm :" : "CH1 preset value:");
    } else if (mode == kFrequencyMode) {
        put_yellow(3, 7, " Reading: CH0:            Hz");
        put_yellow(3, 8, "          CH1:            Hz");
    } else {
        put_yellow(3, 7, " Reading: CH0:            rpm");
    }
    put_yellow(50, 19, "Signal :");
    show_counter_configuration_panel(session.address, r);
    // Counter mode shows the filter panel for either input signal, the other modes only while
    // input_signal is 0.
    if (mode == kCounterMode || r.input_signal == 0) show_counter_filter_panel(r, 37, 11, mode == kCounterMode);
    if (mode == kCounterMode) {
        const int a = session.address;
        for (int n = 0; n < 2; ++n) {
            // Starts from the recorded state, and the record changes only when the read returns 1.
            // On the screen just 1 counts as START, and the blank after STOP wipes the T of an
            // earlier START.
            int state = r.counter_running[n];
            {
                ScopedTimeout wait(5);
                if (read_counter_running(a, n, state) == 1) r.counter_running[n] = std::int16_t(state);
            }
            white_on_blue();
            put_at(30, 7 + n, state == 1 ? "START" : "STOP ");
        }
    }
}

void show_signal(int digit, bool ok)
{
    white_on_blue();
    // The text list is indexed only after a good read, so the digit of a failed one is never
    // looked up.
    put_at(60, 19, ok ? text_at(TextList(kInputSignalTexts), digit) : " comm error ");
}

namespace {

// The two counts, rows 7 and 8.
void show_counts(int a)
{
    ScopedTimeout wait(5);
    for (int n = 0; n < 2; ++n) {
        std::uint32_t v = 0;
        // Each counter is judged by its own read, so one row can show a count while the other
        // shows the error.
        const bool ok = read_counter_value(a, n, v) == 1;
        white_on_blue();
        put_at(17, 7 + n, ok ? counter_text(v).c_str() : "comm error");
    }
}

// The alarm state and the DI/DO bytes into the record; false when the module did not answer.
bool read_alarm_state(int a, ModuleRecord& r)
{
    ScopedTimeout wait(40);
    if (counter_has_display(r)) {
        // The answers land in locals first: a failed read returns before the record is touched,
        // and the last good values stay for the next drawing.
        int di = 0, dout = 0, on = 0, latch = 0;
        if (read_alarm_and_dio(a, di, dout, on, latch) != 1) return false;
        r.di_status = std::int16_t(di);
        r.do_status = std::int16_t(dout);
        r.alarm_enabled = std::int16_t(on);
        r.alarm_latch = std::int16_t(latch);
        return true;
    }
    int di = 0, dout = 0, state = 0;
    if (read_counter_alarm_and_dio(a, di, dout, state) != 1) return false;
    r.di_status = std::int16_t(di);
    r.do_status = std::int16_t(dout);
    // Without a display alarm_enabled holds one bit per counter, bit 0 for counter 0 and bit 1 for
    // counter 1, whereas the branch above stores a single on/off flag there. show_alarm_column
    // depends on this difference.
    r.alarm_enabled = std::int16_t(state);
    return true;
}

// The two alarm limits (rows 19 and 20) and the input signal.
void show_limits_and_signal(int a)
{
    std::string limit0, limit1;
    int signal = 0;
    bool ok0, ok1, ok_signal;
    {
        // The inner blocks bound the timeouts: 80 covers the first limit alone, 40 the second
        // limit and the signal.
        ScopedTimeout wait(80);
        ok0 = read_alarm_limit_0(a, limit0) == 1;
    }
    {
        ScopedTimeout wait(40);
        ok1 = read_alarm_limit_1(a, limit1) == 1;
        ok_signal = read_input_signal(a, signal) == 1;
    }
    white_on_blue();
    // The blanks appended to a limit cover what a longer text may have left in the row.
    put_at(30, 19, ok0 ? (limit0 + "       ").c_str() : "comm error   ");
    put_at(30, 20, ok1 ? (limit1 + "       ").c_str() : " comm error ");
    show_signal(signal, ok_signal);
}

// The alarm column, rows 7 and 8: LOW and HIGH on the display model, ON per counter on the other.
void show_alarm_column(const ModuleRecord& r)
{
    const int do0 = r.do_status & 1, do1 = (r.do_status >> 1) & 1;
    if (counter_has_display(r)) {
        if (!r.alarm_enabled) return;
        if (do0) white_on_red();
        put_at(41, 7, do0 ? "LOW       " : "          ");
        white_on_blue();
        if (do1) white_on_red();
        put_at(41, 8, do1 ? "HIGH      " : "          ");
        white_on_blue();
        return;
    }
    // A counter's alarm shows only when it is enabled and its output is on. With alarm_enabled 1
    // and do_status 3, counter 0 shows ON in red and row 8 stays blank, although DO1 is on.
    for (int n = 0; n < 2; ++n) {
        const bool alarm = (r.alarm_enabled >> n) & 1, dout = (r.do_status >> n) & 1;
        if (alarm && dout) white_on_red();
        put_at(41, 7 + n, alarm ? (dout ? "ON        " : "          ") : "         ");
        white_on_blue();
    }
}

}  // namespace

// read_alarm_state must come before the output digits and the alarm column, since both are drawn
// from the record it fills. After a failed read the digits show the last known outputs, and the
// error text takes the place of the alarm column.
void counter_reading_cycle(SetupSession& session)
{
    const int a = session.address;
    ModuleRecord& r = session.working;
    cursor_off();
    white_on_blue();
    show_counts(a);
    const bool ok = read_alarm_state(a, r);
    show_limits_and_signal(a);

    char text[8];
    std::snprintf(text, sizeof text, "%1d", r.do_status & 1);
    put_at(59, 7, text);
    std::snprintf(text, sizeof text, "%1d", (r.do_status >> 1) & 1);
    put_at(59, 8, text);

    if (!ok) {
        put_at(41, 8, "comm error   ");
        return;
    }
    show_alarm_column(r);
}

void frequency_reading_cycle(SetupSession& session)
{
    const int a = session.address;
    const ModuleRecord& r = session.working;
    cursor_off();
    // This timeout lasts to the end of the function, so it covers the input signal read as well as
    // the counts.
    ScopedTimeout wait(5);
    // Frequency mode reads both channels; rpm mode has only channel 0, matching the single label
    // draw_counter_labels puts up.
    const int channels = r.range_code == kFrequencyMode ? 2 : 1;
    for (int n = 0; n < channels; ++n) {
        std::uint32_t v = 0;
        const bool ok = read_counter_value(a, n, v) == 1;
        white_on_blue();
        put_at(17, 7 + n, ok ? counter_text(v).c_str() : "comm error");
    }
    if (channels == 2) delay_units(10);
    int signal = 0;
    const bool ok = read_input_signal(a, signal) == 1;
    show_signal(signal, ok);
}

// counter_module_setting moves old_address to the new address only after a successful write. With
// module 5 edited to 9, the session goes on at 9 after success and at 5 otherwise.
void after_module_setting(SetupSession& session)
{
    counter_module_setting(session);
    session.address = session.old_address;
}

void counter_output_page(SetupSession& session)
{
    if (counter_has_display(session.working)) edit_digital_outputs(session);
    else counter_output_data(session);
}

// Mode and display are taken from module_record(address), not from the working copy. The result is
// fixed once built, which is why counter_setup builds another after each menu run that did not end
// the program.
SetupProgram build_program(int address)
{
    SetupProgram p;
    const ModuleRecord& r = module_record(address);
    const bool d = r.led_config != -1;
    p.title = d ? "TAVO-6890D Setup Program" : "TAVO-6890 Setup Program";
    p.firmware_version = firmware_reader();
    p.draw_labels = draw_counter_labels;
    if (r.range_code == kCounterMode) {
        p.reading_cycle = counter_reading_cycle;
        p.tabs = {{"Module setting", 2, after_module_setting},
                  {"Output data", 19, counter_output_page},
                  {"Filter setting", 33, counter_filter_setting},
                  {"Counter setting", 50, counter_settings_menu}};
        if (d) p.tabs.push_back({"LED display", 68, counter_led_display});
        p.data_entry = [](SetupSession&) { show_data_entry_screen(); };
    } else {
        p.reading_cycle = frequency_reading_cycle;
        p.tabs = {{"Module setting", 2, after_module_setting},
                  {"Threadhold setting", 19, counter_threshold_setting},
                  {"Signal input", 40, counter_signal_input}};
        // Rpm mode shows the display tab too, but has no display page behind it: Enter there does nothing.
        if (d)
            p.tabs.push_back({"LED display", 55,
                              r.range_code == kRpmMode ? std::function<void(SetupSession&)>([](SetupSession&) {})
                                                       : counter_led_display});
    }
    return p;
}

void draw_confirmation(const ModuleRecord& copy, int new_address)
{
    const int mode = copy.range_code;
    char address[16];
    // Decimal and hexadecimal side by side: 26 gives " 26(1AH)". The mask limits the value to 255,
    // so the text is always eight characters.
    std::snprintf(address, sizeof address, "%3d(%02XH)", new_address & 0xFF, new_address & 0xFF);
    const char* third = mode == kCounterMode     ? "Enable gate   :"
                        : mode == kFrequencyMode ? "Frequency gate:"
                                                 : "Max. count    :";
    const char* labels[5] = {"Address       :", "Input signal  :", third, "Baudrate      :", "Checksum      :"};
    // Values pair with labels by index, so both arrays must keep the same order. The third row
    // follows the mode, and rpm shows a constant instead of a gate.
    const char* values[5] = {address, counter_mode_text(mode), mode == kRpmMode ? "65535 rpm" : counter_gate_text(copy),
                             codec::kBaud.text_of(copy.baud_code), codec::checksum_confirmation_text(copy.checksum)};
    for (int i = 0; i < 5; ++i) {
        put_yellow(12, 10 + i, labels[i]);
        white_on_blue();
        put_at(28, 10 + i, values[i]);
    }
}

// No data format here: bit 2 is the frequency gate.
int counter_format_byte(const ModuleRecord& copy)
{
    // Checksum 1 in frequency mode with frequency_gate 1 and integration_time 0 gives 0x40 + 0x04
    // = 0x44. In the other modes a leftover frequency_gate of 1 is ignored.
    int format = 0;
    if (copy.checksum == 1) format |= 0x40;
    if (copy.integration_time == 1) format |= 0x80;
    if (copy.range_code == kFrequencyMode && copy.frequency_gate == 1) format |= 0x04;
    return format;
}

bool send_gate_level(int address, const ModuleRecord& copy)
{
    // The block ends both the checksum and the timeout override before the message box waits for a
    // key.
    int ok;
    {
        // A module in its INIT* state talks without checksums whatever its new setting says.
        ScopedChecksum sum(wire_checksum(copy));
        ScopedTimeout wait(20);
        ok = set_gate_level(address, copy.gate_level);
    }
    if (ok == 1) return true;
    message_box(20, 15, "Counter gate setting is fail.", kPressAnyKey);
    return false;
}

}  // namespace

bool counter_has_display(const ModuleRecord& copy) { return copy.led_config != -1; }

void counter_setup(SetupSession& session)
{
    for (;;) {
        // Built afresh at each pass (a mode change changes the tabs), and on its first tab again.
        const SetupProgram program = build_program(session.address);
        // A pass may also follow an address change, so the program is built from session.address
        // as after_module_setting left it.
        session.tab = 0;
        if (run_setup_menu(program, session) == 0) return;
    }
}

void counter_module_setting(SetupSession& session)
{
    // Both addresses start equal to the current one, so leaving the page without a successful
    // write gives the old address back to after_module_setting.
    session.old_address = session.new_address = session.address;
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    ModuleRecord& copy = session.working;
    std::vector<Field> fields;
    fields.push_back(address_setting_field(session, 11, 'H', 4, 21, 4));
    fields.push_back({[&copy](bool current) { draw_field_value(21, 12, current, counter_mode_text(copy.range_code)); },
                      [&copy] { return pick_field_move(copy, pick::Range); }});
    // Rpm mode has no gate to set, so row 13 gets no field. In the other modes the pick list is
    // chosen at each call from the copy's current mode: gate level for counter mode, gate time
    // otherwise.
    if (copy.range_code != kRpmMode)
        fields.push_back({[&copy](bool current) { draw_field_value(21, 13, current, counter_gate_text(copy)); },
                          [&copy] {
                              return pick_field_move(
                                  copy, copy.range_code == kCounterMode ? pick::GateLevel : pick::GateTime);
                          }});
    fields.push_back(
        {[&copy](bool current) { draw_field_value(21, 14, current, codec::kBaud.text_of(copy.baud_code)); },
         [&copy] { return pick_field_move(copy, pick::Baud); }});
    fields.push_back({[&copy](bool current) { draw_field_value(21, 15, current, codec::checksum_text(copy.checksum)); },
                      [&copy] {
                          const FieldMove m = pick_field_move(copy, pick::Checksum);
                          return m == FieldMove::Next ? FieldMove::Leave : m;  // the last field's exit ends the page
                      }});
    run_field_page(fields);
    // The write step follows however the field page was left. Only a result of 1 makes the new
    // address the one to continue with.
    if (write_counter_configuration(session) == 1) session.old_address = session.new_address;
}

int write_counter_configuration(SetupSession& session)
{
    ConfigurationWrite write;
    write.confirm_box = kConfirmBox;
    write.draw_confirmation = draw_confirmation;
    write.format_byte = counter_format_byte;
    write.wait_units = [](int) { return 200; };
    // The gate level has its own command, sent only in counter mode. The frequency gate needs
    // none, as it travels in the format byte, and rpm mode has neither.
    if (session.working.range_code == kCounterMode) write.send_after = send_gate_level;
    return write_configuration(session, write);
}
