/*
 * Paints the setup screen's slot panes and refreshes their live data over the link. draw_slot_pane
 * draws what the module record already tells; refresh_slot then reads the card and writes values
 * into fixed cells of that drawing, so the coordinates of the two halves must agree. Both branch
 * on the slot's card type: input card, 7844, or a digital type found in kDigitalLayouts. Lock and
 * direction bits live in the caller's SlotMasks and carry over from pass to pass, while output
 * readings go into Program.output_values.
 */
#include "setup/base_unit/panes.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/base_unit_commands.hpp"
#include "link/link_state.hpp"
#include "link/output_values.hpp"
#include "model/codecs/all.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "setup/base_unit/texts.hpp"
#include "shell/toolkit.hpp"

namespace {

// An input card makes two reads under this wait for each enabled channel, so raising it slows a
// pass over a silent unit several times over.
constexpr int kLiveTimeout = 10;
// Thirteen characters wide: in the left input column it runs from x0 + 6 to x0 + 18, so its
// trailing blanks also wipe the H and L marks at x0 + 17 and x0 + 18.
constexpr const char* kCommError = "comm error   ";
// The digit 0 stands at offset 10; drawn from x0 + 2 it lands on x0 + 12, the cell where
// draw_digital_values puts bit 0. Moving one means moving the other.
constexpr const char* kBitsLow = "Bit       0 1 2 3 4 5 6 7";
constexpr const char* kBitsHigh = "Bit       8 9 A B C D E F";

void label(int x, int y, const char* text)
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(x, y, text);
}

void value(int x, int y, const char* text, bool highlighted = false)
{
    if (highlighted) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
    put_at(x, y, text);
}

struct Line {
    int row;  // from y0
    const char* text;
};

// The static rows of the digital cards, all at column x0 + 2.
struct DigitalLayout {
    std::uint8_t type;
    Line lines[6];
};
// Entries with fewer than six lines are zero-filled, so their spare lines have a null text, which
// the loops over them must test. The value rows in draw_digital_values are tied to these row
// numbers.
constexpr DigitalLayout kDigitalLayouts[] = {
    {kCard7870, {{1, kBitsLow}, {2, "Dir      "}, {3, "Data:  "}, {4, kBitsHigh}, {5, "Dir      "}, {6, "Data:  "}}},
    {kCard7871, {{2, kBitsLow}, {3, "DI :"}, {5, kBitsHigh}, {6, "DI :"}}},
    {kCard7872, {{2, kBitsLow}, {3, "DI :"}}},
    {kCard7876, {{2, kBitsLow}, {3, "DO :"}, {5, kBitsHigh}, {6, "DO :"}}},
    {kCard7878, {{1, "Relay   :  0   1   2   3   4   5 "}, {2, "Out data:"}}},
    {kCard7879,
     {{1, "Relay   :  0   1   2   3   "}, {2, "Out data:"}, {4, "Relay   :  4   5   6   7   "}, {5, "Out data:"}}},
};

// The null result doubles as the test for "not a digital card": draw_slot_pane then leaves just
// frame and title, and refresh_slot reads nothing.
const DigitalLayout* digital_layout(std::uint8_t type)
{
    for (const DigitalLayout& d : kDigitalLayouts)
        if (d.type == type) return &d;
    return nullptr;
}

// The static line of row y0 + row, which a "comm error" may have covered.
void draw_digital_line(int slot, std::uint8_t type, int row)
{
    const SlotPane p = slot_pane(slot);
    if (const DigitalLayout* d = digital_layout(type))
        for (const Line& l : d->lines)
            if (l.text && l.row == row) label(p.x0 + 2, p.y0 + row, l.text);
}

// slot_format packs two settings: bits 0 and 1 give the data format, bit 7 the integration time.
// 0x82 therefore means format 2 and integration text 1.
void draw_input_pane(const SlotPane& p, int slot, const ModuleRecord& r)
{
    const std::uint8_t type = r.slot_type[slot];
    label(p.x0 + 2, p.y0 + 1, "Input range     :");
    label(p.x0 + 2, p.y0 + 2, "Data format     :");
    label(p.x0 + 2, p.y0 + 3, "Integration time:");
    value(p.x0 + 19, p.y0 + 1, slot_range_name(type, r.slot_range[slot]));
    label(p.x0 + 19, p.y0 + 2, codec::kFormat.text_of(r.slot_format[slot] & 3));
    value(p.x0 + 19, p.y0 + 3, text_at(TextList(kIntegrationTexts), (r.slot_format[slot] >> 7) & 1));
    // Even channels go left, odd ones 18 columns to the right: channel 5 is labelled at x0 + 20,
    // y0 + 7. refresh_inputs writes the value four columns further on, directly after the "=".
    for (int i = 0; i < card_channel_count(type); ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "Ch%1d=", i);
        label(p.x0 + 2 + 18 * (i % 2), p.y0 + 5 + i / 2, text);
    }
}

// Each channel takes two rows, so the four fill rows 1 to 8 exactly, between the frame lines in
// rows 0 and 9.
void draw_output_pane(const SlotPane& p, int slot, const ModuleRecord& r)
{
    for (int i = 0; i < 4; ++i) {
        const int range = r.ao_range[slot][i];
        label(p.x0 + 1, p.y0 + 2 * i + 1, "Range:");
        value(p.x0 + 10, p.y0 + 2 * i + 1, output_range_name(range));
        label(p.x0 + 1, p.y0 + 2 * i + 2, "Slewrate:");
        // ao_config holds the slew rate in bits 2 to 5, above the two format bits that
        // show_output_value tests: 0x16 is slew entry 5 with format 2. The list itself depends on
        // the range, so the same entry may read differently on another channel.
        value(p.x0 + 10, p.y0 + 2 * i + 2, text_at(slew_rate_list(range), (r.ao_config[slot][i] >> 2) & 0x0F));
        char text[16];
        std::snprintf(text, sizeof text, "Ch%1d=", i);
        label(p.x0 + 23, p.y0 + 2 * i + 1, text);
    }
}

void refresh_inputs(int address, int slot, const ModuleRecord& r)
{
    const SlotPane p = slot_pane(slot);
    const std::uint8_t type = r.slot_type[slot];
    const int format = r.slot_format[slot] & 3;
    for (int i = 0; i < card_channel_count(type); ++i) {
        // A channel whose mask bit is clear is not read at all; its label stays without a value.
        if (!((r.slot_channel_mask[slot] >> i) & 1)) continue;
        const int x = p.x0 + 6 + 18 * (i % 2);
        const int y = p.y0 + 5 + i / 2;
        double v = 0;
        std::uint8_t status = 0;
        int result = 0, alarms = 0;
        {
            const ScopedTimeout wait(kLiveTimeout);
            result = slot_read_input(address, slot, i, v, format);
            alarms = slot_read_alarm_status(address, slot, i, status);
        }
        char text[32];
        // -2 and -3 are answers about the reading, while any other result but 1 counts as a failed
        // read, so v is formatted only when it was really read. In hex format the mask keeps the
        // low 16 bits, which turns -1 into FFFF.
        if (result == -2) std::snprintf(text, sizeof text, "under limit");
        else if (result == -3) std::snprintf(text, sizeof text, "over limit ");
        else if (result != 1) std::snprintf(text, sizeof text, "%s", kCommError);
        else if (format == 2) std::snprintf(text, sizeof text, "%04X HEX ", unsigned(long(v)) & 0xFFFFu);
        else if (type == kCard7833) std::snprintf(text, sizeof text, "%9.2f ", v);
        else std::snprintf(text, sizeof text, "%10.4f ", v);
        value(x, y, text);
        // The alarm read is judged apart from the value: if it fails, the value just drawn stays
        // and the marks are not rewritten.
        if (alarms != 1) continue;
        // Bit 4 is the high alarm and bit 0 the low one, so a status of 0x11 lights both marks.
        const bool high = status & 0x10, low = status & 0x01;
        value(p.x0 + 17 + 18 * (i % 2), y, high ? "H" : " ", high);
        value(p.x0 + 18 + 18 * (i % 2), y, low ? "L" : " ", low);
    }
}

// Only the data read decides between values and "comm error"; when a mask read fails, the data is
// drawn with the masks of an earlier pass.
void refresh_digital(int address, int slot, std::uint8_t type, SlotMasks& masks)
{
    DigitalView view;
    int read = 0;
    {
        const ScopedTimeout wait(kLiveTimeout);
        if (type == kCard7870 || type == kCard7876) slot_read_lock_mask16(address, slot, masks.lock);
        if (is_relay_card(type)) {
            // The relay cards' command fills an 8-bit mask, so it works on a local copy that is
            // widened into the 16-bit field only after success.
            std::uint8_t lock = std::uint8_t(masks.lock);
            if (slot_read_lock_mask(address, slot, lock) == 1) masks.lock = lock;
        }
        if (type == kCard7870) slot_read_direction(address, slot, masks.direction);
        read = slot_read_digital(address, slot, view.bytes);
    }
    view.masks = masks;
    if (read == 1) draw_digital_values(slot, type, view, -1);
    else draw_digital_failure(slot);
}

}  // namespace

// One blank after the "Ch0=" label at x0 + 23. Eleven columns are left before the right frame line
// at x0 + 39.
int output_x(int slot) { return slot_pane(slot).x0 + 28; }
int output_y(int slot, int channel) { return slot_pane(slot).y0 + 2 * channel + 1; }

// A failed read returns before the cache is touched, so Program.output_values keeps the last value
// that was read.
bool show_output_value(int address, int slot, int channel, bool current)
{
    const ModuleRecord& r = module_record(address);
    std::string text;
    bool read = false;
    {
        const ScopedTimeout wait(kOutputReadTimeout);
        read = slot_read_output(address, slot, channel, text) == 1;
    }
    if (current) set_colours(Colour::White, Colour::LightGrey, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
    if (!read) {
        put_at(output_x(slot), output_y(slot, channel), "comm error");
        return false;
    }
    char shown[48];
    if ((r.ao_config[slot][channel] & 3) == kFormatHex) {
        std::snprintf(shown, sizeof shown, "%s HEX ", text.c_str());
    } else {
        std::snprintf(shown, sizeof shown, "%-8s %s", text.c_str(), output_range_unit(r.ao_range[slot][channel]));
        // The copy is required because snprintf must not read from the buffer it is writing.
        // Padding to 11 columns fills the room up to the frame and wipes a longer earlier text.
        std::snprintf(shown, sizeof shown, "%-11s", std::string(shown).c_str());
    }
    put_at(output_x(slot), output_y(slot, channel), shown);
    Program.output_values[slot][channel] = float(std::atof(text.c_str()));
    return true;
}

void draw_slot_title(int slot, const ModuleRecord& r, bool chosen)
{
    const SlotPane p = slot_pane(slot);
    char title[24];
    std::snprintf(title, sizeof title, slot_title_format(r.slot_type[slot]), slot);
    if (chosen) set_colours(Colour::LightGreen, Colour::Red, 1);
    else set_colours(Colour::LightGreen, Colour::Blue, 0);
    put_at(p.x0 + 12, p.y0, title);
}

void draw_slot_pane(int slot, const ModuleRecord& r)
{
    const SlotPane p = slot_pane(slot);
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    fill_rect(p.x0, p.y0, p.x0 + 39, p.y0 + 9);
    draw_frame(p.x0, p.y0, p.x0 + 39, p.y0 + 9, Frame::Double);
    // The title sits in the frame's top row, so it has to follow draw_frame or the line would
    // overwrite it.
    draw_slot_title(slot, r, false);
    const std::uint8_t type = r.slot_type[slot];
    if (is_input_card(type)) draw_input_pane(p, slot, r);
    else if (type == kCard7844) draw_output_pane(p, slot, r);
    else if (const DigitalLayout* d = digital_layout(type))
        for (const Line& l : d->lines)
            if (l.text) label(p.x0 + 2, p.y0 + l.row, l.text);
}

void refresh_slot(int address, int slot, const ModuleRecord& r, SlotMasks& masks)
{
    const std::uint8_t type = r.slot_type[slot];
    if (is_input_card(type)) refresh_inputs(address, slot, r);
    else if (type == kCard7844)
        for (int c = 0; c < 4; ++c) show_output_value(address, slot, c, false);
    else if (digital_layout(type)) refresh_digital(address, slot, type, masks);
}

void draw_digital_values(int slot, std::uint8_t type, const DigitalView& v, int highlight)
{
    const SlotPane p = slot_pane(slot);
    // A "comm error" of an earlier pass covered this line.
    draw_digital_line(slot, type, 2);
    if (is_relay_card(type)) {
        for (int n = 0; n < card_channel_count(type); ++n) {
            // A 7878 shows its relays in one row, a 7879 in rows of four: relay 5 goes to x0 + 16,
            // y0 + 5. The texts are all three characters, so "ON " fully replaces "OFF".
            const int x = type == kCard7878 ? p.x0 + 12 + 4 * n : p.x0 + 12 + 4 * (n % 4);
            const int y = type == kCard7878 || n < 4 ? p.y0 + 2 : p.y0 + 5;
            const char* text = (v.masks.lock >> n) & 1 ? "X  " : (v.bytes[0] >> n) & 1 ? "ON " : "OFF";
            value(x, y, text, n == highlight);
        }
        return;
    }
    const int bits = type == kCard7872 ? 8 : 16;
    // bytes[0] is the high byte: {0x01, 0x80} gives 0x0180, so bits 7 and 8 are on. On relay cards
    // bytes[0] holds the relays instead.
    const std::uint16_t data = std::uint16_t(v.bytes[1] | (v.bytes[0] << 8));
    char text[16];
    std::snprintf(text, sizeof text, "%2x ", v.bytes[1]);
    value(p.x0 + 8, p.y0 + 3, text);
    if (bits == 16) {
        std::snprintf(text, sizeof text, "%2x ", v.bytes[0]);
        value(p.x0 + 8, p.y0 + 6, text);
    }
    const bool locks = type == kCard7870 || type == kCard7876;
    for (int n = 0; n < bits; ++n) {
        const int x = p.x0 + 12 + 2 * (n % 8);
        const int y = p.y0 + (n < 8 ? 3 : 6);
        if (type == kCard7870) value(x, y - 1, (v.masks.direction >> n) & 1 ? "I" : "O");
        // The lock hides the bit's state behind an X, but the highlight still applies, so the
        // cursor stays visible on a locked bit.
        if (locks && ((v.masks.lock >> n) & 1)) {
            value(x, y, "X", n == highlight);
        } else {
            std::snprintf(text, sizeof text, "%1d", (data >> n) & 1);
            value(x, y, text, n == highlight);
        }
    }
}

void draw_digital_failure(int slot)
{
    // This must stay on row 2, the line draw_digital_values restores before it writes new data.
    const SlotPane p = slot_pane(slot);
    value(p.x0 + 8, p.y0 + 2, kCommError);
}
