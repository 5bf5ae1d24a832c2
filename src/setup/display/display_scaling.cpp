/*
 * Edits a module's linear scaling and sends typed values to its LED display. The scaling page
 * refills the working copy from the module, loads it into a local Scaling, lets the fields change
 * that, and asks before writing. The copy and the module table's record take the new limits only
 * once the write reports done, so a no or a failure leaves both without them. The LED page sets
 * display mode 2 before the first value and mode 1 after the last.
 */
#include "setup/display/display_scaling.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "link/code_tables.hpp"
#include "link/display_commands.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "link/value_fields.hpp"
#include "model/keycodes.hpp"
#include "model/timing.hpp"
#include "settings/display/scaling_write.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/common/setup_helpers.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/refusal.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kValueColumn = 43;
constexpr int kTypedWidth = 12;
constexpr BoxLook kEditBox{22, 5, 46, 6, Colour::Black, Colour::Blue, Frame::Single, Colour::Black, Colour::Black};
constexpr BoxLook kConfirmBox{22,           5, 46, 12, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                              Colour::Black};
constexpr BoxLook kProcessingBox{
    22, 5, 35, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};
constexpr BoxLook kValueBox{40,           8, 26, 3, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                            Colour::Black};
const char* const kScalingLabels[5] = {
    "LinearScaling     :", "Module low limit  :", "Module high limit :", "Scaling low limit :", "Scaling high limit:"};

// What the page edits: the flag, and module low, module high, scaling low, scaling high with their texts.
struct Scaling {
    int enable = 0;
    // The last accepted numbers, while text holds what the field shows and edits. The two can
    // differ during typing, and Esc rebuilds a refused text from here.
    float limit[4] = {};
    char text[4][32] = {};
};

// A typed limit its command can carry: the module limits up to the range's largest magnitude, the
// scaling limits up to 19999; else the range as the reason. A range the module does not offer sends
// no module limits whatever is typed, and is not refused here.
bool limit_fits(int range_code, int field, double value, std::string& reason)
{
    // Fields 0 and 1 are the module limits, 2 and 3 the scaling limits. 19999 itself still fits;
    // 20000 is refused.
    if (field >= 2) {
        if (std::fabs(value) <= 19999) return true;
        reason = range_reason(-19999, 19999, 0, "");
        return false;
    }
    int digits = 0;
    float largest = 0;
    // The order of the tests matters: largest has its value only after module_limit_split has run
    // and returned true.
    if (!module_limit_split(range_code, digits, largest) || std::fabs(value) <= double(largest)) return true;
    reason = range_reason(-double(largest), double(largest), 5 - digits, range_unit(range_code));
    return false;
}

void value_colours(bool current)
{
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
}

void show_value(int row, bool current, const char* text)
{
    char padded[32];
    // Pads or cuts the text to exactly 19 characters, so "0.5000" wipes out all of a longer value
    // drawn before it.
    std::snprintf(padded, sizeof padded, "%-19.19s", text);
    value_colours(current);
    put_at(kValueColumn, 6 + row, padded);
}

// Serves the edit box and the confirmation box alike; both have their corner at 22, 5, so the same
// rows fit either.
void show_all(const Scaling& s)
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    for (int i = 0; i < 5; ++i) put_at(23, 6 + i, kScalingLabels[i]);
    show_value(0, false, s.enable ? "Enable " : "Disable");
    for (int i = 0; i < 4; ++i) show_value(1 + i, false, s.text[i]);
}

// Space flips the flag in place; Enter or Down 1, Up 0, Esc -1.
int enable_field_key(Scaling& s)
{
    cursor_on();
    for (;;) {
        const KeyCode k = read_key();
        if (k == key::Space) {
            // The flag changes at once and no earlier value is kept, so Esc after Space leaves it
            // flipped.
            s.enable = !s.enable;
            show_value(0, true, s.enable ? "Enable " : "Disable");
        } else if (k == key::Enter || k == key::Down || k == key::Up || k == key::Esc) {
            cursor_off();
            return k == key::Up ? 0 : k == key::Esc ? -1 : 1;
        }
    }
}

}  // namespace

int edit_linear_scaling(int address, ModuleRecord& copy)
{
    Scaling s;
    s.enable = copy.scaling_on;
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    ScreenBox box;
    open_box(box, kEditBox);
    display_read_record(address, copy);  // a read that fails leaves what the copy had
    // The copy keeps module low, scaling low, module high, scaling high; the page shows them otherwise.
    const int from_copy[4] = {0, 2, 1, 3};
    // Maps the copy's order to the page's: field 1, the module high limit, comes from slot 2 of
    // the copy, and field 2 from slot 1.
    for (int i = 0; i < 4; ++i) {
        s.limit[i] = copy.scaling_limits[std::size_t(from_copy[i])];
        std::snprintf(s.text[i], sizeof s.text[i], "%.4f", double(s.limit[i]));
    }
    show_all(s);

    std::array<Field, 5> fields;
    fields[0] = {[&s](bool current) { show_value(0, current, s.enable ? "Enable " : "Disable"); },
                 [&s] { return field_move(enable_field_key(s)); }};
    for (int i = 0; i < 4; ++i) {
        // The field number is captured by value, since each function must keep its own after the
        // loop has moved on; the scaling and the copy are shared by reference.
        fields[std::size_t(1 + i)] = {
            [&s, i](bool current) { show_value(1 + i, current, s.text[i]); },
            [&s, &copy, i] {
                for (;;) {
                    // Set on every pass, because a refusal message may have come in between. Row 7
                    // + i below is the row where show_value draws entry 1 + i.
                    value_colours(true);
                    const int r = edit_number_text(s.text[i], kValueColumn, 7 + i, kTypedWidth);
                    const double typed = read_decimal_text(s.text[i]);
                    std::string reason;
                    if (!limit_fits(copy.range_code, i, typed, reason)) {
                        // Esc always gets out, with the refused text replaced; any other key keeps
                        // the user in the field until the limit fits.
                        if (r == -1) {  // Esc: the limit as it was
                            std::snprintf(s.text[i], sizeof s.text[i], "%.4f", double(s.limit[i]));
                            return field_move(r);
                        }
                        say_refusal(reason.c_str());
                        continue;
                    }
                    // A limit that fits is taken whichever key ended the edit, and r still tells
                    // the page where to go.
                    s.limit[i] = float(typed);
                    return field_move(r);
                }
            }};
    }
    run_field_page(fields);
    close_box(box);

    open_box(box, kConfirmBox);
    show_all(s);
    // The question comes however the page was left, so this answer alone decides whether anything
    // is written.
    const bool yes = ask_eeprom_write(24, 14);
    close_box(box);
    if (!yes) return 1;

    open_box(box, kProcessingBox);
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(24, 9, "Now Configuration is processing");
    put_at(24, 11, "Please wait a moment.... ");
    const int from = wire_address(copy, address);
    const LinearScaling wanted{s.enable, s.limit[0], s.limit[1], s.limit[2], s.limit[3]};
    // On a failure the processing box stays until the program redraws its screen.
    const BoxCountdown countdown(kProcessingBox);
    const ScalingWrite done = write_linear_scaling(
        address, from, wanted, [](const char* failure) { message_box(19, 18, failure, kPressAnyKey); }, true);
    // Failure texts go through the callback above, so no message is added here, and the copy and
    // the record are not touched.
    if (done != ScalingWrite::done) return 0;
    close_box(box);
    message_box(20, 15, "Configuration is successful", kPressAnyKey);

    // Swaps the two middle entries back to the copy's order: module 4 to 20 onto scaling 0 to 100
    // is 4, 20, 0, 100 on the page and 4, 0, 20, 100 in the copy.
    const float limits[4] = {s.limit[0], s.limit[2], s.limit[1], s.limit[3]};
    for (int i = 0; i < 4; ++i) copy.scaling_limits[i] = limits[i];
    copy.scaling_on = std::int16_t(s.enable);
    // The whole working copy replaces the record, so whatever else it holds at this point goes in
    // along with the scaling.
    module_record(address) = copy;
    return 1;
}

int edit_display_value(int address)
{
    // The tab menu's readings leave TimeoutCount 8 for these commands.
    ScopedTimeout wait(8);
    // Done before the box opens, so this failure has nothing on the screen to close.
    if (set_display_mode(address, 2) != 1) {
        message_box(20, 15, "LED mode setting failure", kPressAnyKey);
        return 0;
    }
    ScreenBox box;
    open_box(box, kValueBox);
    // Declared outside the loop, so the value last typed is the starting text of the next edit,
    // also after a failed send.
    char text[32] = {};
    for (;;) {
        set_colours(Colour::Yellow, Colour::Blue, 0);
        put_at(41, 9, "LED value :");
        set_colours(Colour::White, Colour::Blue, 0);
        if (edit_signed_text(text, 54, 9, 8) != 1) break;
        if (set_display_value(address, text) != 1) message_box(20, 15, "LED value setting failure", kPressAnyKey);
    }
    close_box(box);
    // Each way out of the loop passes here, so the display leaves mode 2 unless this command
    // itself fails.
    if (set_display_mode(address, 1) != 1) {
        message_box(20, 15, "LED mode setting failure", kPressAnyKey);
        return 0;
    }
    return 1;
}
