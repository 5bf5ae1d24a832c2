/*
 * Calibrates the zero or span of an analog input: a screen names the signal to apply, Enter sends
 * the command, and polling then waits for the module to answer again. The builders single_module,
 * gauge and slot_card turn a module record into an InputCalibration, which run_input_calibration
 * carries out in the same way for each of them. Success means that the command was accepted and a
 * later configuration read succeeded; the measured value itself is not checked.
 */
#include "calibrate/zero_span.hpp"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "calibrate/calibration_boxes.hpp"
#include "calibrate/calibration_texts.hpp"
#include "link/base_unit_commands.hpp"
#include "link/calibration_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "link/strain_gauge_commands.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"

namespace {

using Line = ScreenLine;

// One member of the family: its screen, its command and how the module's return is awaited.
struct InputCalibration {
    const char* help_line;
    const char* title;
    int box_width;
    std::vector<Line> lines;  // column 12
    const char* signal;       // red, at (20, 12)
    // Covers the command only; polling has its own timeout below.
    int command_timeout;
    std::function<int()> command;
    int poll_timeout;
    int poll_tries;
    // Returns true once the module answers a configuration read, which is taken as the end of its
    // calibration.
    std::function<bool()> poll;
};

std::string model_line(const ModuleRecord& r) { return std::string(" Model            : TAVO-") + r.name; }

std::string address_line(int address)
{
    // Address 26 gives " 26(1AH)" after the colon; the fixed widths keep the column steady for
    // addresses up to 255.
    char b[48];
    std::snprintf(b, sizeof b, " Address (Dec/Hex): %3d(%02XH)", address, address);
    return b;
}

const char* signal_of(int range, InputPoint point)
{
    // The range picks the pair of signals and the point picks one of them; whatever is not zero
    // counts as span.
    const InputPoints& p = input_points(range);
    return point == InputPoint::zero ? p.zero_input : p.span_input;
}

const char* enter_line(InputPoint point)
{
    return point == InputPoint::zero ? " Press <Enter> to execute " : " Press <ENTER> to execute ";
}

void run_input_calibration(const InputCalibration& c)
{
    show_key_help("<ENTER> execute", "<ESC> exit");
    show_help_line(c.help_line);
    ScreenBox box;
    open_procedure_box(box, procedure_box(10, 5, c.box_width, 10), c.title);
    for (const Line& l : c.lines) put_at(12, l.y, l.text.c_str());
    set_colours(Colour::Red, Colour::LightGrey, 0);
    // Drawn after the lines because it goes into a gap in one of them: "Apply" ends at column 17
    // and "to" starts at column 27. A signal text longer than seven characters would run into
    // "to".
    put_at(20, 12, c.signal);
    const HelpTopic topic(HelpScreen::zero_span);
    const KeyCode k = read_key();
    close_box(box);
    // Any other key cancels too, not only the Esc named in the key help.
    if (k != key::Enter) return;  // nothing is sent without the user's Enter

    int sent = 0;
    {
        const ScopedTimeout wait(c.command_timeout);
        sent = c.command();
    }
    // A refused or unanswered command is reported at once, without polling.
    if (sent != 1) {
        calibration_result(0);
        return;
    }
    ScreenBox processing;
    open_calibration_processing_box(processing);
    // The module does not answer while it calibrates.
    RepeatPlan plan;
    plan.tries = c.poll_tries;
    plan.fail_line1 = nullptr;  // the failure pop-up says it
    RepeatResult done;
    {
        const ScopedTimeout wait(c.poll_timeout);
        // Stops at the first poll that succeeds, so the number of tries is only the upper limit of
        // the wait.
        done = repeat_until_answer(plan, c.poll);
    }
    close_box(processing);
    calibration_result(done == RepeatResult::accepted ? 1 : 0);
}

std::function<bool()> module_poll(const ModuleRecord& r, int address)
{
    // Worked out once and captured by value, so the poll does not depend on the record afterwards.
    const int at = wire_address(r, address);
    return [at] {
        ModuleConfiguration c;
        return read_configuration(at, c) == 1;
    };
}

std::function<bool()> base_poll(int address)
{
    return [address] {
        // Fresh variables for each poll, so nothing a failed read may leave in them reaches the
        // next one. Only the return value counts.
        int a = address, baud = 0, format = 0;
        return base_read_config(a, baud, format) == 1;
    };
}

// Picks the "channel 0" wording for these two models; the others are told to use the input
// terminal.
bool channel_wording(ModelCode m) { return m == model::M6837 || m == model::M6838; }

InputCalibration single_module(const ModuleRecord& r, int address, InputPoint point)
{
    const bool zero = point == InputPoint::zero;
    InputCalibration c;
    c.help_line = zero ? " Zero/Offset calibration" : " Span Calibration";
    c.title = !zero ? "Span Calibration" : r.model_code == model::M6833 ? "Offset Calibration" : "Zero Calibration";
    c.box_width = 54;
    c.lines = {
        {8, model_line(r)},
        {9, address_line(address)},
        {10,
         std::string(zero ? " Input Range      : " : " Input range      : ") + input_points(r.range_code).range_name},
        {12, channel_wording(r.model_code) ? " Apply         to the channel 0 of the module"
                                           : " Apply         to the input terminal of the module"},
        {13, enter_line(point)},
    };
    c.signal = signal_of(r.range_code, point);
    c.command_timeout = 8;
    // The lambda holds copies of the address and the point, so it stays valid after this builder
    // returns.
    c.command = [address, zero] { return zero ? calibrate_zero(address) : calibrate_span(address); };
    c.poll_timeout = 2;
    c.poll_tries = kCalibrationPolls;
    c.poll = module_poll(r, address);
    return c;
}

InputCalibration gauge(const ModuleRecord& r, int address, InputPoint point)
{
    const bool zero = point == InputPoint::zero;
    // Starts from the single module's settings and replaces the title, one line and the command;
    // the timeouts, the polling and the signal are kept.
    InputCalibration c = single_module(r, address, point);
    c.title = zero ? "Zero Calibration" : "Span Calibration";
    // Index 3 is the "Apply" line built by single_module, so a row added before it there would
    // make this overwrite the wrong one.
    c.lines[3].text = " Apply         to the channel 0 of the module";
    c.command = [address, zero] { return zero ? gauge_calibrate_zero(address) : gauge_calibrate_span(address); };
    return c;
}

InputCalibration slot_card(const ModuleRecord& r, int address, int slot, InputPoint point)
{
    const bool zero = point == InputPoint::zero;
    const bool rtd = r.slot_type[slot] == kCard7833;
    const int range = r.slot_range[slot];
    InputCalibration c;
    c.help_line = zero ? " Zero/Offset calibration" : " Span Calibration";
    c.title = !zero ? "Span Calibration" : rtd ? "Offset Calibration" : "Zero Calibration";
    c.box_width = 50;
    char slot_line[40];
    std::snprintf(slot_line, sizeof slot_line, " Slot number      : %1d       ", slot);
    // An RTD card moves its first three lines up one row, to 7, 8 and 9, which leaves row 10 empty
    // above the input range. Other cards use rows 8 to 10.
    const int first = rtd ? 7 : 8;
    c.lines = {
        {first, model_line(r)},
        {first + 1, address_line(address)},
        {first + 2, slot_line},
        {11, std::string(" Input range      : ") + input_points(range).range_name},
        {12, zero ? " Apply         to the channel 0 of this slot  " : " Apply         to the channel 0 of the module"},
        {13, enter_line(point)},
    };
    c.signal = signal_of(range, point);
    c.command_timeout = 100;
    c.command = [address, slot, zero] {
        return zero ? slot_calibrate_zero(address, slot) : slot_calibrate_span(address, slot);
    };
    // Zero gets a longer wait per poll than span, with the same limit on the number of polls.
    c.poll_timeout = zero ? 10 : 2;
    c.poll_tries = kSlotCalibrationPolls;
    // Polls the base unit at its address, since the card in the slot is reached through it.
    c.poll = base_poll(address);
    return c;
}

}  // namespace

void zero_calibration(const ModuleRecord& r, int address)
{
    run_input_calibration(single_module(r, address, InputPoint::zero));
}
void span_calibration(const ModuleRecord& r, int address)
{
    run_input_calibration(single_module(r, address, InputPoint::span));
}
void gauge_zero_calibration(const ModuleRecord& r, int address)
{
    run_input_calibration(gauge(r, address, InputPoint::zero));
}
void gauge_span_calibration(const ModuleRecord& r, int address)
{
    run_input_calibration(gauge(r, address, InputPoint::span));
}

void slot_zero_calibration(const ModuleRecord& r, int address, int slot)
{
    run_input_calibration(slot_card(r, address, slot, InputPoint::zero));
}

void slot_span_calibration(const ModuleRecord& r, int address, int slot)
{
    run_input_calibration(slot_card(r, address, slot, InputPoint::span));
}
