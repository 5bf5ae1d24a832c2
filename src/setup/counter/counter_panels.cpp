/*
 * Draws the counter module's configuration and filter panels from a module record and turns its
 * codes into texts. Both panels only write to the screen: they read no keys, send nothing and
 * leave the record alone, so a page can call them again after an edit to refresh the values.
 * Labels go out yellow and values white, and the mode in range_code decides which gate text
 * applies.
 */
#include "setup/counter/counter_panels.hpp"

#include <cstdio>
#include <string>

#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

// The texts of one list have equal length, blanks included, so that one drawn over another leaves
// no letters behind.
const char* const kInputSignalTexts[2] = {"TTL input  ", "Photo input"};
const char* const kCounterModeTexts[3] = {"Counter        ", "Frequency input", "RPM    input   "};
const char* const kDisplaySourceTexts[3] = {"CH0           ", "CH1           ", "External input"};

const char* counter_mode_text(int range_code) { return text_at(TextList(kCounterModeTexts), range_code - 0x50); }

const char* counter_gate_text(const ModuleRecord& r)
{
    // The gate has two sources: mode 0x50 takes gate_level and offers only the first two level
    // texts, mode 0x51 takes frequency_gate.
    if (r.range_code == 0x50) return text_at(TextList(kGateLevelTexts).first(2), r.gate_level);
    if (r.range_code == 0x51) return text_at(TextList(kGateTimeTexts), r.frequency_gate);
    return "";
}

namespace {

void label(int x, int y, const char* text)
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(x, y, text);
}

void value(int x, int y, const char* text)
{
    set_colours(Colour::White, Colour::Blue, 0);
    put_at(x, y, text);
}

std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

void show_counter_configuration_panel(int address, const ModuleRecord& r)
{
    const int mode = r.range_code;
    set_colours(Colour::White, Colour::Blue, 0);
    put_at(10, 10, "Configuration");
    label(4, 11, "Address        :");
    label(4, 12, "Input signal   :");
    // The blank text is 16 columns wide like the labels, so it wipes a gate label left from
    // another mode.
    label(4, 13, mode == 0x50 ? "Enable gate    :" : mode == 0x51 ? "Frequency gate :" : "                ");
    label(4, 14, "Baudrate       :");
    label(4, 15, "Checksum       :");
    char text[24];
    std::snprintf(text, sizeof text, "%3d(%02XH)    ", address & 0xFF, address & 0xFF);
    value(21, 11, text);
    // This row follows the range code, not input_signal.
    value(21, 12, counter_mode_text(mode));
    if (mode == 0x52) label(21, 13, "65535 rpm  ");
    else value(21, 13, counter_gate_text(r));
    value(21, 14, codec::kBaud.text_of(r.baud_code));
    value(21, 15, codec::checksum_text(r.checksum));
}

void show_counter_filter_panel(const ModuleRecord& r, int x, int y, bool counter_mode)
{
    label(x + 4, y - 1, "Filter");
    char text[32];
    // With photo input rows y and y + 1 are left untouched rather than blanked, so whatever stood
    // there stays.
    if (r.input_signal == 0) {
        label(x, y, "High level voltage(V)          :");
        label(x, y + 1, "Low  level voltage(V)          :");
        for (int i = 0; i < 2; ++i) {
            std::snprintf(text, sizeof text, "%3.1f", double(r.trigger_level[i]));
            // "2.4" gets four blanks behind it, enough to cover a longer entry typed in the same
            // place.
            value(x + 32, y + i, padded(text, 7).c_str());
        }
    }
    if (!counter_mode) return;
    label(x, y + 2, "High level mininum width(usec) :");
    label(x, y + 3, "Low  level mininum width(usec) :");
    label(x, y + 4, "Filter state                   :");
    for (int i = 0; i < 2; ++i) {
        std::snprintf(text, sizeof text, "%ld", long(r.min_width[i]));
        value(x + 32, y + 2 + i, padded(text, 7).c_str());
    }
    value(x + 32, y + 4, r.filter_on ? "ENABLE " : "DISABLE");
}
