#include "setup/base_unit/output_pages.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/base_unit_commands.hpp"
#include "link/link_state.hpp"
#include "link/output_values.hpp"
#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "setup/base_unit/panes.hpp"
#include "setup/base_unit/texts.hpp"
#include "setup/common/output_data_page.hpp"
#include "shell/editors.hpp"
#include "shell/refusal.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kWriteTimeout = 160;
constexpr int kMaskTimeout = 400;
constexpr int kToggleTimeout = 4;
constexpr int kMaskPauseUnits = 30;
constexpr int kFieldWidth = 11;

const ModuleRecord& unit(int address) { return module_record(address); }

// Hexadecimal digits from the left; the first other character ends the number. Held at the top of
// the card's counts, so that a long text cannot wrap round to a small one.
int hex_count(const char* text)
{
    long count = 0;
    for (const char* c = text; *c; ++c) {
        int d = -1;
        if (*c >= '0' && *c <= '9') d = *c - '0';
        else if (*c >= 'A' && *c <= 'F') d = *c - 'A' + 10;
        else if (*c >= 'a' && *c <= 'f') d = *c - 'a' + 10;
        if (d < 0) break;
        count = std::min(count * 16 + d, 0x7FFFL + 1);
    }
    return int(count);
}

// The text the module takes for a typed value; "" for a format without output text.
std::string typed_output_text(const char* text, int format, int range)
{
    switch (format) {
    case kFormatEngineering: return format_fixed_value(clamp_typed_value(float(std::atof(text)), range), 2, 3);
    case kFormatPercent: return format_signed_value(std::clamp(float(std::atof(text)), 0.0f, 100.0f), 3, 2);
    case kFormatHex: return format_hex_value(std::clamp(hex_count(text), 0, 0x7FF), 3);
    }
    return "";
}

// Step 1 of every pass: the masks, then the data, with the bound and Esc. False when the user gave
// up or the card never answered (reported).
bool read_digital_view(int address, int slot, std::uint8_t type, DigitalView& view, int& data_read)
{
    RepeatPlan plan;
    plan.tries = kDigitalMaskTries;
    plan.pause_units = kMaskPauseUnits;
    plan.place = ReportPlace::setup_page;
    delay_units(kMaskPauseUnits);
    const ScopedTimeout wait(kMaskTimeout);
    const RepeatResult r = repeat_until_answer(plan, [&] {
        if (is_relay_card(type)) {
            std::uint8_t lock = 0;
            if (slot_read_lock_mask(address, slot, lock) != 1) return false;
            view.masks.lock = lock;
            return true;
        }
        if (slot_read_lock_mask16(address, slot, view.masks.lock) != 1 && type != kCard7870) return false;
        return type != kCard7870 || slot_read_direction(address, slot, view.masks.direction) == 1;
    });
    if (r != RepeatResult::accepted) return false;
    data_read = slot_read_digital(address, slot, view.bytes);
    return true;
}

}  // namespace

float cached_output_value(int slot, int channel) { return Program.output_values[slot & 3][channel & 3]; }

void edit_output_value(int address, int slot, int channel)
{
    const ModuleRecord& r = unit(address);
    const int format = r.ao_config[slot][channel] & 3;
    const int range = r.ao_range[slot][channel];
    std::string text;
    bool read = false;
    {
        const ScopedTimeout wait(kOutputReadTimeout);
        read = slot_read_output(address, slot, channel, text) == 1;
    }
    if (read) Program.output_values[slot][channel] = float(std::atof(text.c_str()));
    char field[32];
    if (format == kFormatHex)
        std::snprintf(field, sizeof field, "%3X",
                      read ? hex_count(text.c_str()) : int(Program.output_values[slot][channel]));
    else std::snprintf(field, sizeof field, "%7.3f", double(Program.output_values[slot][channel]));

    set_colours(Colour::White, Colour::Red, 1);
    // Hexadecimal counts need their letters; every other format is a plain number.
    const int typed = format == kFormatHex
                          ? edit_free_text(field, output_x(slot), output_y(slot, channel), kFieldWidth)
                          : edit_number_text(field, output_x(slot), output_y(slot, channel), kFieldWidth);
    if (typed < 0) return;
    const std::string out = typed_output_text(field, format, range);
    if (out.empty()) return;
    OutputDriver driver;
    driver.send = [&](const std::string& t) { return slot_write_output(address, slot, channel, t) == 1; };
    if (send_output_value(driver, out, kWriteTimeout))
        Program.output_values[slot][channel] = float(std::atof(out.c_str()));
}

void analog_output_page(int address, int slot)
{
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    int c = 0;
    for (;;) {
        show_output_value(address, slot, c, true);
        const KeyCode k = read_key();
        if (k == key::Up || k == key::Down) {
            show_output_value(address, slot, c, false);
            c = k == key::Up ? (c + 3) % 4 : (c + 1) % 4;
        } else if (k == key::Enter) {
            edit_output_value(address, slot, c);
        } else if (k == key::Esc) {
            show_output_value(address, slot, c, false);
            return;
        }
    }
}

void digital_output_page(int address, int slot)
{
    const std::uint8_t type = unit(address).slot_type[slot];
    const int count = card_channel_count(type);
    if (count <= 0) return;
    show_status_lines("<SPACE> change DO status     <LEFT/RIGHT> select DO channel", "<ESC> exit");
    DigitalView view;
    bool shown = false;  // the data was read at least once
    int c = 0;
    for (;;) {
        int data_read = 0;
        if (!read_digital_view(address, slot, type, view, data_read)) return;
        if (data_read == 1) {
            shown = true;
            draw_digital_values(slot, type, view, c);
        }
        if (!key_pressed()) continue;
        const KeyCode k = take_key();
        if (k == key::Esc) {
            if (shown) draw_digital_values(slot, type, view, -1);
            return;
        }
        if (k == key::Left || k == key::Right) {
            c = k == key::Left ? (c + count - 1) % count : (c + 1) % count;
        } else if ((k == key::Up || k == key::Down) && count == 16) {
            c = c < 8 ? c + 8 : c - 8;
        } else if (k == key::Space && ((view.masks.lock >> c) & 1)) {
            say_refusal("X: an input card's alarm drives this output", 0);  // ignored as ever, now said
        } else if (k == key::Space) {
            int bit = 0;
            if (is_relay_card(type)) {
                view.bytes[0] = std::uint8_t(view.bytes[0] ^ (1u << c));
                bit = (view.bytes[0] >> c) & 1;
            } else {
                std::uint8_t& byte = view.bytes[c < 8 ? 1 : 0];
                // An input of a 7870 keeps its value: the write goes out with it as it is.
                if (!(type == kCard7870 && ((view.masks.direction >> c) & 1)))
                    byte = std::uint8_t(byte ^ (1u << (c % 8)));
                bit = (byte >> (c % 8)) & 1;
            }
            const ScopedTimeout wait(kToggleTimeout);
            slot_write_digital(address, slot, 0x10 + c, bit);
        }
        if (shown) draw_digital_values(slot, type, view, c);
    }
}
