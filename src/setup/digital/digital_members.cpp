/*
 * Describes the digital I/O modules as table entries, so that common code can show and edit them
 * without knowing their layouts. find_digital_member picks the entry for a model;
 * read_digital_data reads the module's bytes and passes them to a show function, or prints an
 * error at the entry's position. Models with outputs add a DigitalOutputs record, whose place
 * function maps a channel to a byte and bit and whose draw function paints one channel. The byte
 * order differs between models, so each place function has to agree with its model's drawing code.
 */
#include "setup/digital/digital_members.hpp"

#include <cstdio>
#include <string>

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "setup/common/work_area.hpp"
#include "shell/colours.hpp"
#include "shell/toolkit.hpp"

namespace {

int bit_of(std::uint8_t byte, int n) { return (byte >> n) & 1; }

// Drawing functions that use this go back to white on blue afterwards, so the highlight does not
// spill into later text.
void colours_for(bool current)
{
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else white_on_blue();
}

void put_byte(int x, int y, std::uint8_t b)
{
    char text[8];
    std::snprintf(text, sizeof text, "<%02X>", unsigned(b));
    put_at(x, y, text);
}

void put_pair(int x, int y, std::uint8_t first, std::uint8_t second)
{
    char text[16];
    std::snprintf(text, sizeof text, "<%02X><%02X>", unsigned(first), unsigned(second));
    put_at(x, y, text);
}

// Bits from..to of a byte as digits, each followed by `gap` blanks (the last one too when `trailing`).
std::string bits_text(std::uint8_t b, int from, int to, int gap, bool trailing)
{
    // The end test sits inside the loop because the digit at `to` must still be printed, and from
    // may be above or below to. Byte 0x05 with bits 0 to 6, gap 1 and trailing gives "1 0 1 0 0 0
    // 0 ", 14 characters.
    std::string text;
    const int dir = from <= to ? 1 : -1;
    for (int n = from;; n += dir) {
        text += char('0' + bit_of(b, n));
        if (n == to && !trailing) break;
        text.append(std::size_t(gap), ' ');
        if (n == to) break;
    }
    return text;
}

void put_digit(int x, int y, std::uint8_t b, int n)
{
    const char digit[2] = {char('0' + bit_of(b, n)), 0};
    put_at(x, y, digit);
}

// 6870: byte 0 the eight outputs, byte 1 the seven inputs.
void show_6870_inputs(const DigitalData& d)
{
    white_on_blue();
    // Seven digits with their blanks fill columns 12 to 25, so the hex byte follows directly at
    // 26. The output digits are left out here, which lets this function refresh the screen during
    // editing without disturbing the highlighted channel.
    put_at(12, 8, bits_text(d.bytes[1], 0, 6, 1, true).c_str());
    put_byte(26, 8, d.bytes[1]);
    put_byte(68, 8, d.bytes[0]);
}
OutputBit place_6870(int channel) { return {0, channel}; }
void draw_6870_output(const DigitalData& d, int channel, bool current)
{
    colours_for(current);
    // Two columns per channel put channel 0 at 52 and channel 7 at 66, under the digits of the DO
    // label.
    put_digit(52 + 2 * channel, 8, d.bytes[0], channel);
    white_on_blue();
}
void show_6870(const DigitalData& d)
{
    show_6870_inputs(d);
    for (int n = 0; n < 8; ++n) draw_6870_output(d, n, false);
}

// 6872: eight inputs in byte 0.
void show_6872(const DigitalData& d)
{
    white_on_blue();
    put_at(12, 8, bits_text(d.bytes[0], 0, 7, 1, false).c_str());
    put_byte(28, 8, d.bytes[0]);
}

// 6871, 6873: inputs 15..8 in byte 0, 7..0 in byte 1, each digit followed by two blanks.
void show_16_inputs(const DigitalData& d)
{
    white_on_blue();
    // The first part keeps its trailing blanks so that input 7 lands at column 36, three after
    // input 8. Both run from bit 7 down to match the label's order from 15 to 0.
    put_at(12, 8, (bits_text(d.bytes[0], 7, 0, 2, true) + bits_text(d.bytes[1], 7, 0, 2, false)).c_str());
    put_pair(60, 8, d.bytes[0], d.bytes[1]);
}

// 6876: outputs 0..7 in byte 1, 8..15 in byte 0.
OutputBit place_6876(int channel) { return channel < 8 ? OutputBit{1, channel} : OutputBit{0, channel - 8}; }
// Channel 10 is bit 2 of byte 0 and stands at column 42. The hex pair is redrawn with every
// channel because a changed output changes it too, and it shows the byte of outputs 0 to 7 first.
void draw_6876_output(const DigitalData& d, int channel, bool current)
{
    const OutputBit p = place_6876(channel);
    colours_for(current);
    put_digit(12 + 3 * channel, 8, d.bytes[p.byte], p.bit);
    white_on_blue();
    put_pair(60, 8, d.bytes[1], d.bytes[0]);
}
void show_6876(const DigitalData& d)
{
    // Draws the digits itself, so the hex pair is printed once after the loop and not sixteen
    // times.
    for (int n = 0; n < 16; ++n) {
        const OutputBit p = place_6876(n);
        white_on_blue();
        put_digit(12 + 3 * n, 8, d.bytes[p.byte], p.bit);
    }
    put_pair(60, 8, d.bytes[1], d.bytes[0]);
}

// 6878: relays 0..3 in byte 0.
OutputBit place_6878(int channel) { return {0, channel}; }
void draw_6878_relay(const DigitalData& d, int channel, bool current)
{
    colours_for(current);
    // Channels count from 0 but the label counts from 1, so channel 0 is shown under relay 1. The
    // blank in "ON " removes the last F of an earlier OFF.
    put_at(16 + 6 * channel, 8, bit_of(d.bytes[0], channel) ? "ON " : "OFF");
    white_on_blue();
}
void show_6878(const DigitalData& d)
{
    for (int n = 0; n < 4; ++n) draw_6878_relay(d, n, false);
}

constexpr const char* kRelayHelp = "<SPACE> change relay status    <LEFT/RIGHT> select relay channel";

// The digits in these labels head the columns used by the drawing functions, so a label and its
// drawing positions must change together.
constexpr ScreenLabel k6870Labels[] = {
    {4, 7, "DI    : 0 1 2 3 4 5 6 "},
    {4, 8, "Status:"},
    {43, 7, "DO     : 0 1 2 3 4 5 6 7"},
    {43, 8, "Outdata:"},
};
constexpr ScreenLabel k6872Labels[] = {{4, 7, "DI    : 0 1 2 3 4 5 6 7"}, {4, 8, "Status:"}};
constexpr ScreenLabel k16InputLabels[] = {
    {4, 7, "DI    : 15 14 13 12 11 10 9  8  7  6  5  4  3  2  1  0 "},
    {4, 8, "Status:"},
};
constexpr ScreenLabel k6876Labels[] = {
    {4, 7, "DO    : 0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15"},
    {4, 8, "Status:"},
};
constexpr ScreenLabel k6878Labels[] = {{3, 7, " Relay   :   1     2     3     4"}, {3, 8, " Outdata :"}};

// The only output record here that reads while waiting, and therefore the only one with a refresh
// function.
const DigitalOutputs k6870Outputs{
    .count = 8,
    .place = place_6870,
    .draw = draw_6870_output,
    .timeout = 4,
    .reads_while_waiting = true,
    .repeats_until_acknowledged = false,
    .help1 = "<SPACE> change DO status     <LEFT/RIGHT> select DO channel",
    .refresh = show_6870_inputs,
};
const DigitalOutputs k6876Outputs{
    .count = 16,
    .place = place_6876,
    .draw = draw_6876_output,
    .timeout = 6,
    .reads_while_waiting = false,
    .repeats_until_acknowledged = true,
    .help1 = kRelayHelp,
};
const DigitalOutputs k6878Outputs{
    .count = 4,
    .place = place_6878,
    .draw = draw_6878_relay,
    .timeout = 6,
    .reads_while_waiting = false,
    .repeats_until_acknowledged = true,
    .help1 = kRelayHelp,
};

using namespace model;

// An empty last element marks a model without outputs to edit. 6871 and 6873 share one layout and
// have no title, so code using the title must allow for null.
const DigitalMember kMembers[] = {
    {M6870, "TAVO-6870 Setup Program", k6870Labels, 5, show_6870, 13, 7, k6870Outputs},
    {M6872, "TAVO-6872 Setup Program", k6872Labels, 5, show_6872, 13, 7, {}},
    {M6871, nullptr, k16InputLabels, 5, show_16_inputs, 12, 8, {}},
    {M6873, nullptr, k16InputLabels, 5, show_16_inputs, 12, 8, {}},
    {M6876, "TAVO-6876 Setup Program", k6876Labels, 6, show_6876, 13, 8, k6876Outputs},
    {M6878, "TAVO-6878 Setup Program", k6878Labels, 6, show_6878, 13, 8, k6878Outputs},
};

}  // namespace

// Returns a pointer into the constant table, which the caller does not own, or null for a model
// that is not listed.
const DigitalMember* find_digital_member(ModelCode m)
{
    for (const DigitalMember& member : kMembers)
        if (member.model == m) return &member;
    return nullptr;
}

// The show function is a separate argument, so a caller can pass a partial painter such as
// show_6870_inputs in place of the full one. Nothing is returned: a failed read is visible only on
// the screen.
void read_digital_data(int address, const DigitalMember& member, DigitalData& data, int timeout,
                       void (*show)(const DigitalData&))
{
    int result = 0;
    {
        ScopedTimeout wait(timeout);
        result = read_digital_io(address, data.bytes);
    }
    if (result == 1) {
        show(data);
        return;
    }
    // The bits of the last good read stay on the screen.
    set_colours(Colour::White, Colour::Blue, 0);
    put_at(member.error_x, member.error_y, "comm error");
}
