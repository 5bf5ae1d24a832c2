/*
 * Drives an analog output to a fixed calibration point, lets the user trim it key by key against a
 * meter, then has the module store the result. The four entry points, one per kind of module, fill
 * an OutputTrim with screen lines and command lambdas, and run_output_trim plays the shared
 * sequence of drive, screen, steps and calibrate. The calibrate command carries no value, so order
 * matters: the output has to stand at the trimmed level when it is sent. What one member does
 * differently belongs in the struct, not in the shared loop.
 */
#include "calibrate/output_trim.hpp"

#include <functional>
#include <string>
#include <vector>

#include "calibrate/calibration_boxes.hpp"
#include "calibrate/output_lines.hpp"
#include "link/analog_output_commands.hpp"
#include "link/base_unit_commands.hpp"
#include "link/calibration_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/output_values.hpp"
#include "link/repeat.hpp"
#include "link/strain_gauge_commands.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "platform/console.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/pick_list.hpp"
#include "shell/refusal.hpp"

namespace {

using Line = ScreenLine;

// The trims refuse exactly the 0 to 10 V output range: its points are volts, not 4 and 20 mA.
constexpr const char* kVoltageRange = "0 to 10 V range: the 4 and 20 mA trims work on current ranges only";

// One member of the family: its screen, how the output reaches the point, and its commands.
struct OutputTrim {
    const char* title;
    const char* help_line;
    std::vector<Line> lines;    // black, column 24
    bool screen_first = false;  // the base unit's card: the screen opens before the output is driven
    std::string point_text;     // "" : nothing can be driven (data format 3)
    // Gets the point text and returns 1 for an acknowledged write; any other value makes
    // drive_to_point try again.
    std::function<int(const std::string&)> drive;
    // A module that writes the new value to its EEPROM is silent for a while: answers again, or false.
    std::function<bool()> settled;
    // Covers the step commands only; the base unit's cards raise it to 100.
    int step_timeout = 8;
    // Takes a two-digit hex step; a return other than 1 ends the screen as a failed calibration.
    std::function<int(const char*)> step;
    // Sent only on Enter; its return value goes straight to calibration_result.
    std::function<int()> calibrate;
};

const char* point_title(OutputPoint p)
{
    switch (p) {
    case OutputPoint::mA4: return "4 mA Calibration";
    case OutputPoint::mA20: return "20 mA Calibration";
    case OutputPoint::volts0: return "A/O 0V Calibration";
    case OutputPoint::volts10: return "A/O 10V Calibration";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns from the
    // switch.
    return "";
}

// The point's text in a data format: "" for format 3, which has none.
std::string current_point_text(OutputPoint p, int format)
{
    // Indexed by data format: at 20 mA, format 1 gives "+100.00" and format 2 gives "FFF".
    static const char* const k4mA[] = {"04.000", "+000.00", "000"};
    static const char* const k20mA[] = {"20.000", "+100.00", "FFF"};
    // Keeps the index inside the three-entry tables. The empty text also tells drive_to_point to
    // send nothing and the screen to show kNotDrivenLine.
    if (format < 0 || format > 2) return "";
    // Any point but mA4 falls to the 20 mA table, so the volt points must not come here;
    // gauge_point_calibration sets its own text.
    return p == OutputPoint::mA4 ? k4mA[format] : k20mA[format];
}

// Drives the output to the point until the module acknowledges; false when it never did or the
// user gave up with Esc (the repeat reports the first).
bool drive_to_point(const OutputTrim& t)
{
    if (t.point_text.empty()) return true;  // nothing to drive; the screen says why
    RepeatPlan plan;
    plan.tries = kDriveTries;
    const ScopedTimeout wait(kDriveTimeout);
    if (repeat_until_answer(plan, [&] { return t.drive(t.point_text) == 1; }) != RepeatResult::accepted) return false;
    // The settling wait starts only once the value was accepted; a member without one counts as
    // ready at once.
    return !t.settled || t.settled();
}

void open_trim_screen(ScreenBox& box, const OutputTrim& t)
{
    open_procedure_box(box, procedure_box(20, 5, 51, 13), t.title);
    show_key_help("", "");
    show_help_line(t.help_line);
}

void run_output_trim(const OutputTrim& t)
{
    ScreenBox box;
    // Only the slot cards open the box this early. The others show it after the drive has
    // succeeded, so a failed drive there has no box to take down.
    if (t.screen_first) open_trim_screen(box, t);
    if (!drive_to_point(t)) {
        if (box.is_open) close_box(box);
        return;
    }
    if (!t.screen_first) open_trim_screen(box, t);
    set_colours(Colour::Black, Colour::LightGrey, 0);
    for (const Line& l : t.lines) put_at(24, l.y, l.text.c_str());
    set_colours(Colour::Red, Colour::LightGrey, 0);
    // Members whose point text can be empty must keep row 12 out of their lines. The slot screen
    // does use row 12, but its text is fixed and never empty.
    if (t.point_text.empty()) put_at(24, 12, kNotDrivenLine);
    put_at(24, 14, "Use <ARROW> keys to adjust");
    put_at(24, 15, "Press <ENTER> to execute");
    show_key_help(kOutputKeyHelp1, kOutputKeyHelp2);

    const HelpTopic topic(HelpScreen::output_trim);
    for (;;) {
        platform::console().place_cursor(1, 1);
        const KeyCode k = read_key();
        // Read as signed hex bytes these are +1, -1, +20 and -20 (EC is 236, and 236 - 256 = -20),
        // which agrees with the increase, decrease and fast keys in the key help.
        const char* step = k == key::Up      ? "01"
                           : k == key::Down  ? "FF"
                           : k == key::Right ? "14"
                           : k == key::Left  ? "EC"
                                             : nullptr;
        if (step) {
            int ok;
            {
                // The block ends the step timeout before the result is handled, so it does not
                // reach the calibrate command.
                const ScopedTimeout wait(t.step_timeout);
                ok = t.step(step);
            }
            if (ok != 1) {
                close_box(box);
                calibration_result(0);
                break;
            }
        } else if (k == key::Enter) {
            close_box(box);
            calibration_result(t.calibrate());
            break;
        } else if (k == key::Esc) {
            // Esc sends nothing: the output stays where the drive and the steps left it, and no
            // point is stored.
            close_box(box);
            break;
        }
    }
    cursor_off();
}

// Takes the format from the module table at the moment of the call, not from the record passed to
// the entry point. It decides which text the module is sent, and whether it is driven at all.
int live_format(int address) { return module_record(address).data_format; }

}  // namespace

void output_point_calibration(const ModuleRecord& r, int address, OutputPoint point)
{
    // Tested before the trim is set up, so a refused module gets no command and its output does
    // not move.
    if (r.range_code == kRange0to10V) {
        say_refusal(kVoltageRange, 2);
        return;
    }
    const bool low = point == OutputPoint::mA4;
    OutputTrim t;
    t.title = point_title(point);
    t.help_line = low ? "4 mA Calibration " : "20 mA Calibrating ";
    t.lines = {{7, output_model_line("6841")},
               {8, output_address_line(address)},
               {9, output_range_line(r.range_code, false)},
               {11, kAttachLine}};
    t.point_text = current_point_text(point, live_format(address));
    t.drive = [address](const std::string& text) { return write_output(address, text); };
    t.step = [address](const char* s) { return output_trim_step(address, s); };
    t.calibrate = [address, low] { return low ? output_calibrate_4ma(address) : output_calibrate_20ma(address); };
    run_output_trim(t);
}

void channel_point_calibration(const ModuleRecord& r, int address, int channel, OutputPoint point)
{
    // The range belongs to the channel, so one channel may be refused while its neighbour is
    // trimmed. The channel must be a valid index into this table.
    const int range = r.channel_range()[channel];
    if (range == kRange0to10V) {
        say_refusal(kVoltageRange, 2);
        return;
    }
    const bool low = point == OutputPoint::mA4;
    OutputTrim t;
    t.title = point_title(point);
    t.help_line = low ? "4 mA Calibration " : "20 mA Calibrating ";
    t.lines = {{7, output_model_line("6844")},
               {8, output_address_line(address)},
               {9, "Channel      : " + std::to_string(channel) + "        "},
               {10, output_range_line(range, false)},
               {11, kAttachLine}};
    t.point_text = current_point_text(point, live_format(address));
    t.drive = [address, channel](const std::string& text) { return write_channel_output(address, channel, text); };
    t.step = [address, channel](const char* s) { return channel_trim_step(address, channel, s); };
    t.calibrate = [address, channel, low] {
        return low ? channel_calibrate_4ma(address, channel) : channel_calibrate_20ma(address, channel);
    };
    run_output_trim(t);
}

void gauge_point_calibration(const ModuleRecord& r, int address, OutputPoint point)
{
    // There is no range refusal here because this member's points are themselves volts, and the
    // point text does not depend on the data format.
    const bool low = point == OutputPoint::volts0;
    OutputTrim t;
    t.title = point_title(point);
    t.help_line = low ? "A/O 0V Calibration " : "A/O 10V Calibration ";
    t.lines = {{7, output_model_line("6836")},
               {8, output_address_line(address)},
               {9, "Output Range : 0 to 10 V"},
               {11, kAttachLine}};
    t.point_text = low ? "00.000" : "10.000";
    const int range = r.range_code;
    t.drive = [address, range](const std::string& text) {
        return gauge_set_value(address, text.c_str(), range, kGaugeOutput);
    };
    // Polls the configuration with a short timeout, up to kSettlePolls times, until one read
    // succeeds. The record is captured by reference, which holds because run_output_trim finishes
    // before this function returns.
    t.settled = [&r, address] {
        RepeatPlan plan;
        plan.tries = kSettlePolls;
        const ScopedTimeout wait(2);
        const int at = wire_address(r, address);
        return repeat_until_answer(plan, [at] {
                   ModuleConfiguration c;
                   return read_configuration(at, c) == 1;
               }) == RepeatResult::accepted;
    };
    t.step = [address](const char* s) { return gauge_trim_output(address, s); };
    t.calibrate = [address, low] { return gauge_calibrate_output(address, low ? kGaugeOutputZero : kGaugeOutputFull); };
    run_output_trim(t);
}

void slot_point_calibration(const ModuleRecord& r, int address, int slot, OutputPoint point)
{
    // The channel comes first because the range is looked up by slot and channel; a negative
    // choice ends the procedure before any command.
    const int channel = select_channel(30, 6, 4);
    if (channel < 0) return;
    const int range = r.ao_range[slot][channel];
    if (range == kRange0to10V) {
        say_refusal(kVoltageRange, 2);
        return;
    }
    const bool low = point == OutputPoint::mA4;
    OutputTrim t;
    t.title = point_title(point);
    t.help_line = low ? "4 mA Calibration " : "20 mA Calibration ";
    t.lines = {{7, output_model_line("7800")},
               {8, output_address_line(address)},
               {9, "Slot number = " + std::to_string(slot) + " "},
               {10, "Channel number =" + std::to_string(channel)},
               {11, output_range_line(range, false)},
               {12, kAttachLine}};
    t.screen_first = true;
    t.point_text = low ? "04.000" : "20.000";
    t.drive = [address, slot, channel](const std::string& text) {
        return slot_write_output(address, slot, channel, text);
    };
    t.step_timeout = 100;
    t.step = [address, slot, channel](const char* s) { return slot_trim_output_step(address, slot, channel, s); };
    // The last argument selects what is stored: 0 for the 4 mA point, 1 for the 20 mA point. The
    // start-up calibration passes 4 to the same command.
    t.calibrate = [address, slot, channel, low] { return slot_trim_output(address, slot, channel, low ? 0 : 1); };
    run_output_trim(t);
}
