#include "calibrate/cold_junction.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "calibrate/calibration_boxes.hpp"
#include "link/base_unit_commands.hpp"
#include "link/calibration_commands.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "model/timing.hpp"
#include "shell/countdown.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/refusal.hpp"
#include "shell/toolkit.hpp"

namespace {

// One temperature read: the module's own text, or a card's number as "%5.1f". False when it failed.
bool read_temperature(int address, int slot, std::string& text)
{
    if (slot < 0) return read_cjc(address, text) == 1;
    double t = 0;
    // The text is left untouched on a failed read, so a caller must look at the result before
    // using it.
    if (slot_read_cjc(address, slot, t) != 1) return false;
    char b[32];
    std::snprintf(b, sizeof b, "%5.1f", t);
    text = b;
    return true;
}

constexpr double kOffsetLimit = 99.9;  // the prompt's range, either side of 0

// True for a typed offset the prompt's range holds; text that is no number counts as 0.
bool offset_in_range(const char* text)
{
    const double v = std::strtod(text, nullptr);
    return v >= -kOffsetLimit && v <= kOffsetLimit;
}

void failure_notice(const char* line)
{
    const char* const lines[] = {line, "Press any key to continue  "};
    const int rows[] = {9, 11};
    red_notice(6, lines, rows, 2);
}

}  // namespace

// Reads the leading number and ignores what follows it: "+1.5x" gives 1.5, "abc" gives 0, "250"
// gives 99.9 and "-100" gives -99.9.
float cjc_offset_of(const char* text)
{
    char* end = nullptr;
    float v = std::strtof(text, &end);
    if (end == text) v = 0;
    if (v >= 100.0f) v = 99.9f;
    if (v <= -100.0f) v = -99.9f;
    return v;
}

void read_cjc_screen(int address, int slot)
{
    ScreenBox box;
    show_key_help("", "");
    show_help_line("Read Cold Junction Temperature ");
    open_procedure_box(box, procedure_box(10, 5, 35, 7), "Read CJC Data");
    const HelpTopic topic(HelpScreen::cold_junction);
    for (;;) {
        std::string text;
        if (read_temperature(address, slot, text))
            put_at(14, 8,
                   ("CJC temperature = " + text +
                    " \xF8"
                    "C ")
                       .c_str());
        else put_at(14, 8, "Communication  error ! ");
        put_at(14, 10, " Press <ESC> to quit");
        if (key_pressed() && take_key() == key::Esc) break;
    }
    close_box(box);
}

namespace {

// The offset typed at the prompt, held to its range; false when Esc left (nothing is sent).
bool ask_cjc_offset(float& offset)
{
    char field[32] = "+0.0";
    // An offset the prompt's range does not hold is edited again beside its reason.
    for (;;) {
        if (edit_signed_text(field, 52, 9, 9) < 0) return false;
        if (offset_in_range(field)) break;
        say_refusal(range_reason(-kOffsetLimit, kOffsetLimit, 1,
                                 "\xF8"
                                 "C")
                        .c_str());
        set_colours(Colour::Black, Colour::LightGrey, 0);
    }
    offset = cjc_offset_of(field);
    return true;
}

// Y or N to the EEPROM question; every other key is refused with its reason.
bool eeprom_write_confirmed()
{
    set_colours(Colour::Red, Colour::LightGrey, 0);
    put_at(15, 12, "Write setting to EEPROM of the module (Y/N)?");
    for (;;) {
        const int k = read_key();
        if (k == 'y' || k == 'Y') return true;
        if (k == 'n' || k == 'N') return false;
        say_refusal("Y writes to the EEPROM, N leaves it");
    }
}

// The offset sent, the module's store waited out, and its temperature read back: the result box.
void send_cjc_offset(int address, int slot, float offset)
{
    ScreenBox processing;
    open_processing_box(processing, "Now calibration is processing", "Please wait a moment");
    char sign;
    int count;
    cjc_offset_count(offset, sign, count);
    // The offset command's wait serves the reads after it too.
    const ScopedTimeout wait(slot < 0 ? 8 : 100);
    const int sent = slot < 0 ? set_cjc_offset(address, sign, count) : slot_set_cjc_offset(address, slot, sign, count);
    // The pause does not look at the keyboard; its seconds count down on the box's free row.
    set_colours(Colour::Yellow, Colour::Blue, 0);
    wait_with_countdown(2000, CountdownPlace{22, 12, 29});
    if (sent != 1) {
        close_box(processing);
        failure_notice("Calibration failure ");
        return;
    }
    // The module writes its EEPROM before it answers again.
    RepeatPlan plan;
    plan.tries = kCjcReadBackTries;
    plan.fail_line1 = nullptr;
    std::string now;
    const RepeatResult back = repeat_until_answer(plan, [&] { return read_temperature(address, slot, now); });
    close_box(processing);
    if (back != RepeatResult::accepted) {
        failure_notice("Calibration failure ");
        return;
    }
    const std::string data = "CJC data is " + now;
    const char* const lines[] = {kCalibrationSuccess, data.c_str(), "Press any key to continue  "};
    const int rows[] = {9, 10, 12};
    red_notice(7, lines, rows, 3);
}

}  // namespace

void cjc_calibration(int address, int slot)
{
    ScreenBox box;
    show_key_help("", "");
    show_help_line("Cold Junction Calibration ");
    open_procedure_box(box, procedure_box(10, 5, slot < 0 ? 59 : 58, 10), "CJC Calibration");
    const HelpTopic topic(HelpScreen::cold_junction);
    set_colours(Colour::Black, Colour::LightGrey, 0);

    std::string text;
    if (!read_temperature(address, slot, text)) {
        close_box(box);
        failure_notice("Calibration failure");
        return;
    }
    std::string line;
    if (slot >= 0) line = "Slot " + std::to_string(slot) + " ";
    line += "CJC Temperature = " + text +
            " \xF8"
            "C .";
    put_at(15, 7, line.c_str());
    put_at(15, 9,
           "Input CJC offset (-99.9 to 99.9 \xF8"
           "C)=");

    // Esc at the offset or N at the question: nothing is sent.
    float offset = 0;
    const bool go = ask_cjc_offset(offset) && eeprom_write_confirmed();
    close_box(box);
    if (go) send_cjc_offset(address, slot, offset);
}
