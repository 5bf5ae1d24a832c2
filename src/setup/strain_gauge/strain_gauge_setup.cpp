/*
 * Runs the strain-gauge setup screen by handing a table of callbacks to the shared setup skeleton.
 * The reading cycle asks the module for its input, status, alarm limits and output, stores the
 * last three in the session's working copy and then redraws from that copy, so a failed read
 * leaves the earlier value in place. The tabs edit the same session. The excitation page also
 * sends its value and copies the working record into the module table once the module has
 * acknowledged it.
 */
#include "setup/strain_gauge/strain_gauge_setup.hpp"
#include "setup/common/work_area.hpp"

#include <cstdint>
#include <cstdio>
#include <string>

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/strain_gauge_commands.hpp"
#include "link/value_fields.hpp"
#include "model/timing.hpp"
#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/setting_panels.hpp"
#include "setup/common/setup_helpers.hpp"
#include "setup/strain_gauge/strain_gauge_pages.hpp"
#include "setup/strain_gauge/strain_gauge_panel.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/refusal.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr double kExcitationLimit = 10.0;  // volts either way

void draw_labels(SetupSession& session)
{
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    // A rule of 76 line-drawing characters that separates the live values above from the settings
    // below.
    put_at(3, 10, std::string(76, '\xC4').c_str());
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(3, 7, " Ch0    :");
    put_at(3, 9, " Analog output :");
    put_at(28, 7, "DO0:");
    put_at(50, 7, "DO1:");
    put_at(28, 8, "DO2:");
    put_at(50, 8, "DO3:");
    show_setting_panel(session.address);
    draw_gauge_alarm_panel(session);
}

std::string input_text(const ModuleRecord& copy, int result, double value, int format)
{
    // Result 1 is a good reading and falls through to the formatting below. The fixed texts carry
    // trailing blanks to cover a longer one left from the previous pass.
    switch (result) {
    case -2: return "under limit  ";
    case -3: return "over limit   ";
    case 1: break;
    default: return "comm error   ";
    }
    if (format == 2) {
        char text[32];
        // The value is shown as a 16-bit two's complement pattern: -1 becomes FFFF and 256 becomes
        // 0100.
        std::snprintf(text, sizeof text, "%04X HEX     ", unsigned(std::uint16_t(int(value))));
        return text;
    }
    return format_reading(copy, value);
}

// A number text of the module into a field of the working copy; a text without a number leaves it.
void store_number(const std::string& text, float& field)
{
    if (double v = 0; read_decimal_prefix(text.c_str(), v)) field = float(v);
}

void draw_alarm_outputs(int address, int bits)
{
    const char* blank = "         ";
    // The alarm switch is taken from the module table here, not from the working copy that
    // reading_cycle has just updated.
    const bool alarm = module_record(address).alarm_enabled != 0;
    // Bit 0 stands for the low alarm and bit 1 for the high one: with the alarm on, bits = 2
    // lights HI alone; with it off, both places are blanked whatever the bits are.
    const bool low = alarm && (bits & 1), high = alarm && (bits & 2);
    if (low) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
    put_at(37, 7, low ? "LO Alarm " : blank);
    if (high) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
    put_at(58, 7, high ? "HI Alarm " : blank);
}

void reading_cycle(SetupSession& session)
{
    const int a = session.address;
    ModuleRecord& c = session.working;
    cursor_off();
    float value = 0;
    int result = 0;
    {
        // The timeout applies until the end of its block, so the input read and the longer group
        // of reads below each run under their own wait.
        ScopedTimeout wait(5);
        result = gauge_read_input(a, value, c.data_format);
        delay_units(10);
    }
    put_white(13, 7, input_text(c, result, value, c.data_format).c_str());
    {
        ScopedTimeout wait(8);
        int dout = 0, on = 0, latch = 0;
        // The three fields change together or not at all; on failure the working copy keeps the
        // last known status and the drawing below uses that.
        if (gauge_read_status(a, dout, on, latch) == 1) {
            c.do_status = std::int16_t(dout);
            c.alarm_enabled = std::int16_t(on);
            c.alarm_latch = std::int16_t(latch);
        } else {
            put_white(39, 8, "comm error   ");
        }
        std::string text;
        // The last argument selects the limit: 1 reads the high one, 0 the low one.
        if (gauge_read_alarm_limit(a, text, 1) == 1) store_number(text, c.high_alarm);
        else put_white(62, 7, "comm error   ");
        if (gauge_read_alarm_limit(a, text, 0) == 1) store_number(text, c.low_alarm);
        else put_white(62, 8, " comm error ");
        if (gauge_read_output(a, text) == 1) store_number(text, c.scaling_limits[3]);
        else put_white(13, 9, "comm error ");
    }
    // Drawing waits until all the reads are over and uses the working copy, so the digits and
    // alarm marks belong to the same status. No output is highlighted, since none is being edited.
    draw_gauge_outputs(c.do_status, -1);
    draw_alarm_outputs(a, c.do_status);
    char text[32];
    std::snprintf(text, sizeof text, "%9.4f V", double(c.scaling_limits[3]));
    put_white(20, 9, text);
    for (int item = 0; item < 4; ++item) draw_gauge_alarm_item(session, item, false);
}

// "A/O setting": the excitation voltage typed in place, sent when it lies within +-10 V; outside it is refused.
void edit_excitation(SetupSession& session)
{
    // The topic lasts until this function returns by whichever path, after which F1 shows the
    // previous topic again.
    const HelpTopic topic(HelpScreen::strain_gauge);
    const int a = session.address;
    ModuleRecord& c = session.working;
    // Room for the editor's limit of 30 characters and the terminating null.
    char text[31];
    std::snprintf(text, sizeof text, "%.4f", double(c.scaling_limits[3]));
    double volts = 0;
    for (;;) {
        set_colours(Colour::White, Colour::Red, 1);
        // The editor returns 1 for Enter or Down. Up gives 0 and Esc -1, and both leave here
        // before anything is sent.
        if (edit_number_text(text, 20, 9, 13) != 1) return;
        volts = read_decimal_text(text);
        if (volts >= -kExcitationLimit && volts <= kExcitationLimit) break;
        // Refused with the range and edited again; Esc leaves the output as it was.
        say_refusal(range_reason(-kExcitationLimit, kExcitationLimit, 3, "V").c_str());
    }
    int sent = 0;
    {
        ScopedTimeout wait(20);
        // The text goes out as typed; the number parsed from it serves the range check and the
        // stored copy.
        sent = gauge_set_value(a, text, c.range_code, kGaugeOutput);
    }
    delay_units(100);
    // The configuration is read back whether or not the write was acknowledged, so this must stay
    // ahead of the check on sent.
    read_configuration_back(wire_address(c, a));
    // The table takes the new output only when the module acknowledged it.
    if (sent != 1) return;
    c.scaling_limits[3] = float(volts);
    // The whole working record goes into the table, including the alarm values the reading cycle
    // put there, not just the new voltage.
    module_record(a) = c;
}

}  // namespace

void strain_gauge_setup(SetupSession& session)
{
    SetupProgram program;
    program.title = "TAVO-6836 Setup Program";
    program.firmware_version = firmware_reader(0);
    program.draw_labels = draw_labels;
    program.reading_cycle = reading_cycle;
    program.tabs = {
        {"Module setting", 2,
         [](SetupSession& s) {
             edit_input_module_setting(s);
             // The module page may leave another address in the session. The reading cycle and the
             // excitation page talk to session.address, so it is set back to old_address before
             // they run again.
             s.address = s.old_address;
         }},
        {"Output data", 20, edit_gauge_outputs},
        {"Alarm setting", 35, edit_gauge_alarm},
        {"A/O setting", 50, edit_excitation},
    };
    program.data_entry = [](SetupSession&) { show_data_entry_screen(); };
    run_setup_program(program, session);
}
