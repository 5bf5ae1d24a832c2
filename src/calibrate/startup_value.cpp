/*
 * Lets the user move a module's output with the arrow keys while its reported value is read back
 * continuously, then stores the present output as the start-up value. Each entry point fills a
 * StartupValue with lambdas for its module, and run_startup_value draws the screen, runs the
 * adjusting loop and stores on Enter. The working number is taken from the latest reading, not
 * from a running total kept here, so a step starts from what the module reports. The store command
 * carries no value, so the output must already stand at the wanted level.
 */
#include "calibrate/startup_value.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "calibrate/calibration_boxes.hpp"
#include "calibrate/output_lines.hpp"
#include "calibrate/output_trim.hpp"
#include "link/analog_output_commands.hpp"
#include "link/base_unit_commands.hpp"
#include "link/calibration_commands.hpp"
#include "link/code_tables.hpp"
#include "link/link_state.hpp"
#include "link/output_values.hpp"
#include "link/repeat.hpp"
#include "link/strain_gauge_commands.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"

namespace {

using Line = ScreenLine;

// One member of the family: its screen rows, how it reads, shows, steps and sets the value, and the
// command that keeps it.
struct StartupValue {
    std::vector<Line> lines;
    // Applies to reading the value only; a slot card in the base unit gets 40.
    int read_timeout = 10;
    // Reads the value into text; false on failure.
    std::function<bool(std::string&)> read;
    std::function<void()> after_read;  // the 6841 also reads its output back (not shown)
    // The value line after "Startup output value =" (null: the line is left as it was on failure).
    std::function<std::string(bool ok, const std::string& text)> value_line;
    // Turns the text just read into the number that step changes and text_of turns back into text.
    std::function<float(const std::string&)> value_of;
    std::function<float(float, int key)> step;
    std::function<std::string(float)> text_of;
    // Returns 1 when the module took the value; other results are retried up to kValueTries times.
    std::function<int(const std::string&)> set;
    // Depends on the key pressed, so a member can wait longer for one kind of step than for
    // another.
    std::function<int(int key)> set_timeout;
    // Called once, after Enter and with the box closed; its result goes to calibration_result.
    std::function<int()> store;
};

// Adds the unit that fits the data format, so a hex reading of "7FF" is shown as "7FF  HEX". A
// failed read passes its text through bare, so "comm error" never gets a unit, and a format
// outside the three cases shows the plain text.
std::string by_format(bool ok, const std::string& text, int format, const char* unit)
{
    if (!ok) return text;
    switch (format) {
    case kFormatEngineering: return text + "  " + unit + " ";
    case kFormatPercent: return text + "  %";
    case kFormatHex: return text + "  HEX";
    default: return text;
    }
}

// Reads the value and writes its line; the working value is taken from what was read.
float show_value(const StartupValue& s)
{
    delay_units(30);
    std::string text;
    bool ok;
    {
        const ScopedTimeout wait(s.read_timeout);
        ok = s.read(text);
    }
    delay_units(20);
    if (!ok) text = "comm error";
    // Runs whether or not the value was read, and its outcome does not affect the line shown.
    if (s.after_read) s.after_read();
    const std::string line = s.value_line(ok, text);
    // An empty line on failure leaves the last good value on the screen, as the 6836 does; the
    // other members return "comm error" and show it.
    if (ok || !line.empty()) {
        set_colours(Colour::Yellow, Colour::LightGrey, 0);
        put_at(24, 13, "Startup output value =");
        set_colours(Colour::White, Colour::LightGrey, 0);
        // The label fills columns 24 to 45, so the value starts after one blank column.
        put_at(47, 13, line.c_str());
    }
    return ok ? s.value_of(text) : 0.0f;
}

// 1 when the user pressed Enter, 0 on Esc.
int adjust_startup_value(const StartupValue& s)
{
    float value = show_value(s);
    const HelpTopic topic(HelpScreen::startup_value);
    for (;;) {
        // The key test does not wait, so between keys the loop keeps reading and the screen
        // follows the module.
        if (key_pressed()) {
            const KeyCode k = take_key();
            // Drops what the keyboard queued during the last read or write. Otherwise a held arrow
            // key would go on stepping the output after its release.
            discard_keys();
            if (k == key::Enter) return 1;
            if (k == key::Esc) return 0;
            if (k == key::Up || k == key::Down || k == key::Left || k == key::Right) {
                const std::string text = s.text_of(s.step(value, k));
                // An empty text means there is no value to send, so the key changes nothing.
                if (!text.empty()) {
                    RepeatPlan plan;
                    plan.tries = kValueTries;
                    const ScopedTimeout wait(s.set_timeout(k));
                    // The outcome is not tested here: the reading that follows shows what the
                    // module really holds, and the next step starts from it.
                    repeat_until_answer(plan, [&] { return s.set(text) == 1; });
                }
                show_value(s);
            }
        }
        // This reading sets the base for the next step; the one straight after a write only
        // refreshes the line.
        value = show_value(s);
    }
}

void run_startup_value(const StartupValue& s)
{
    ScreenBox box;
    open_procedure_box(box, procedure_box(20, 5, 51, 13), "Startup  Output Calibration");
    show_key_help("", "");
    show_help_line("Startup output value Calibrating ");
    set_colours(Colour::Black, Colour::LightGrey, 0);
    for (const Line& l : s.lines) put_at(24, l.y, l.text.c_str());
    set_colours(Colour::Red, Colour::LightGrey, 0);
    put_at(24, 15, "Use <ARROW> keys to adjust");
    put_at(24, 16, "Press <ENTER> to execute");
    show_key_help(kOutputKeyHelp1, kOutputKeyHelp2);
    const int enter = adjust_startup_value(s);
    close_box(box);
    // Esc skips the store but does not undo the steps, so the output stays where the user moved
    // it.
    if (enter == 1) calibration_result(s.store());
    cursor_off();
}

// The stepping of the output modules, in a format and range.
void output_steps(StartupValue& s, int format, int range)
{
    s.value_of = [format](const std::string& t) { return output_text_value(t.c_str(), format); };
    s.step = [format, range](float v, int k) { return step_output_value(v, k, format, range); };
    s.text_of = [format](float v) { return output_value_text(v, format); };
    s.set_timeout = [](int k) { return step_send_timeout(k); };
}

}  // namespace

// Moves by 0.005 with Up and Down and by 0.1 with Left and Right, held between kGaugeLowest and
// 10. Right turns 9.95 into 10.0, Left turns 0.05 into 0.0, and Up leaves 9.997 as it is because a
// full step would pass 10. Keys other than the arrows return the value unchanged.
float step_gauge_value(float v, int k)
{
    switch (k) {
    case key::Up: return v < 9.995f ? v + 0.005f : v;
    case key::Right: return v < 9.9f ? v + 0.1f : 10.0f;
    case key::Down: return std::max(v - 0.005f, kGaugeLowest);
    case key::Left: return std::max(v - 0.1f, kGaugeLowest);
    default: return v;
    }
}

void startup_value_calibration(const ModuleRecord& r, int address)
{
    const int format = r.data_format, range = r.range_code;
    StartupValue s;
    s.lines = {{7, output_model_line("6841")},
               {8, output_address_line(address)},
               {9, output_range_line(range, true)},
               {11, kAttachLine}};
    s.read = [address](std::string& t) { return read_output_value(address, t) == 1; };
    // The text read back is dropped; the exchange with the module is the only effect.
    s.after_read = [address] {
        std::string readback;
        read_output_readback(address, readback);
    };
    s.value_line = [format, range](bool ok, const std::string& t) {
        return by_format(ok, t, format, range_unit(range));
    };
    output_steps(s, format, range);
    s.set = [address](const std::string& t) { return write_output(address, t); };
    s.store = [address] { return output_store_startup(address); };
    run_startup_value(s);
}

void channel_startup_calibration(const ModuleRecord& r, int address, int channel)
{
    // The unit and the steps follow this channel's own range, not a range of the whole module.
    const int format = r.data_format, range = r.channel_range()[channel];
    StartupValue s;
    s.lines = {{7, output_model_line("6844")},
               {8, output_address_line(address)},
               {9, "Channel      : " + std::to_string(channel) + " "},
               {10, output_range_line(range, true)},
               {11, kAttachLine}};
    s.read = [address, channel](std::string& t) { return read_channel_output(address, channel, t) == 1; };
    s.value_line = [format, range](bool ok, const std::string& t) {
        return by_format(ok, t, format, range_unit(range));
    };
    output_steps(s, format, range);
    s.set = [address, channel](const std::string& t) { return write_channel_output(address, channel, t); };
    s.store = [address, channel] { return channel_store_startup(address, channel); };
    run_startup_value(s);
}

void gauge_startup_calibration(const ModuleRecord& r, int address)
{
    const int range = r.range_code;
    StartupValue s;
    s.lines = {{7, output_model_line("6836")},
               {8, output_address_line(address)},
               {9, "Output Range : 0 to 10 V "},
               {11, kAttachLine}};
    s.read = [address](std::string& t) { return gauge_read_output(address, t) == 1; };
    // Gives an empty line on failure, which makes show_value leave the line alone.
    s.value_line = [](bool ok, const std::string& t) { return ok ? t : std::string(); };
    s.value_of = [](const std::string& t) { return output_text_value(t.c_str(), kFormatEngineering); };
    s.step = step_gauge_value;
    s.text_of = [](float v) { return format_fixed_value(v, 2, 3); };
    s.set = [address, range](const std::string& t) { return gauge_set_value(address, t.c_str(), range, kGaugeOutput); };
    s.set_timeout = [](int k) { return step_send_timeout(k); };
    s.store = [address] { return gauge_calibrate_output(address, kGaugeOutputStore); };
    run_startup_value(s);
}

void slot_startup_calibration(const ModuleRecord& r, int address, int slot)
{
    const int channel = select_channel(30, 6, 4);
    // No channel was chosen, so nothing is read or written.
    if (channel < 0) return;
    const int range = r.ao_range[slot][channel];
    StartupValue s;
    s.lines = {{7, output_model_line("7800")},
               {8, output_address_line(address)},
               {9, "Slot number = " + std::to_string(slot) + " "},
               {10, "Channel number =" + std::to_string(channel)},
               {11, output_range_line(range, true)},
               {12, kAttachLine}};
    s.read_timeout = 40;
    s.read = [address, slot, channel](std::string& t) { return slot_read_output(address, slot, channel, t) == 1; };
    s.value_line = [range](bool ok, const std::string& t) {
        return by_format(ok, t, kFormatEngineering, range_unit(range));
    };
    // The card's values are handled in the engineering format whatever data format the record
    // holds.
    output_steps(s, kFormatEngineering, range);
    s.set = [address, slot, channel](const std::string& t) { return slot_write_output(address, slot, channel, t); };
    // Must come after output_steps, which would otherwise put back its key-dependent timeout.
    s.set_timeout = [](int) { return kDriveTimeout; };
    s.store = [address, slot, channel] { return slot_trim_output(address, slot, channel, 4); };
    run_startup_value(s);
}
