// Every base-unit command: its bytes on the wire, and what each kind of reply makes of it.
#include "command_table.hpp"

#include "link/base_unit_commands.hpp"

using namespace linktest;
using namespace cmdtest;

namespace {

// The bytes start at 0xEE, the reading at -999 and the text at "unset", none of which a reply in
// the rows decodes to, so a check can tell a stored result from an argument the command left
// alone. A new row whose reply carries EE would lose that distinction.
struct Out {
    int address = 0x0A, baud = -1, format = -1, init = -1;
    std::uint8_t types[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    std::uint8_t range = 0xEE, config = 0xEE, mask = 0xEE, status = 0xEE;
    std::uint16_t mask16 = 0xEEEE;
    std::uint8_t bytes[3] = {0xEE, 0xEE, 0xEE};
    double value = -999;
    std::string text = "unset";
    int mode = -1;
    char out_slot = '?', out_channel = '?';
};

using Row = cmdtest::Row<Out>;

// Looks at all four slots because base_read_slot_types fills them from left to right: !0A3744G038
// stores 0x37 and 0x44, then stops, and the fourth slot keeps 0xEE although 38 is a good pair. A
// reply one pair short stores nothing.
void types_are(const Out& o, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    EXPECT_EQ(o.types[0], a);
    EXPECT_EQ(o.types[1], b);
    EXPECT_EQ(o.types[2], c);
    EXPECT_EQ(o.types[3], d);
}

// The settings follow the unit's address as hex pairs: the new address 0B, then 06 and 40. The
// reply may be longer than !0B; !0B0640 is accepted as well.
int op_set_config(int a, Out&) { return base_set_config(a, 0x0B, 0x06, 0x40); }
int op_read_config(int a, Out& o)
{
    // The address argument works both ways: it selects the unit for the request and is overwritten
    // from the reply, so it needs a valid value before the call. For !120740 it becomes 0x12, with
    // 0x07 and 0x40 in the other two.
    o.address = a;
    return base_read_config(o.address, o.baud, o.format);
}
int op_types(int a, Out& o) { return base_read_slot_types(a, o.types); }
// Sends #AAS1C3 whatever the format, which matters only when the reply is decoded. Format 2 takes
// four hex digits as two's complement, so FF38 is -200, 7FFF is over range (-3) and 8000 under
// range (-2). Formats 0, 1 and 3 take +9999 as over range. A mark from the wrong notation returns
// -1 and must not reach the caller as a value.
int op_input(int a, Out& o, int format) { return slot_read_input(a, 1, 3, o.value, format); }
// Format 0 also carries the rows on number syntax. strtod would make something of +05.1X, +inf,
// 0x1p3 and +1e999, but all four are turned down: the text must be a finite decimal number from
// end to end.
int op_input0(int a, Out& o) { return op_input(a, o, 0); }
int op_input1(int a, Out& o) { return op_input(a, o, 1); }
int op_input2(int a, Out& o) { return op_input(a, o, 2); }
int op_input3(int a, Out& o) { return op_input(a, o, 3); }
// Each pair is stored as soon as it is converted, so !0A0FG0 returns 0 with range already at 0x0F
// and config untouched. Callers must look at the result before using either.
int op_slot_config(int a, Out& o) { return slot_read_config(a, 2, o.range, o.config); }
int op_set_slot_config(int a, Out&) { return slot_set_config(a, 2, 0x0E, 0x81); }
int op_enable(int a, Out& o) { return slot_read_channel_enable(a, 0, o.mask); }
int op_set_enable(int a, Out&) { return slot_set_channel_enable(a, 0, 0x7F); }
// Zero goes out as the digit 1 and span as 0, so the two are easy to swap, and a swap would
// calibrate the wrong end.
int op_zero(int a, Out&) { return slot_calibrate_zero(a, 3); }
int op_span(int a, Out&) { return slot_calibrate_span(a, 3); }
int op_cjc(int a, Out& o) { return slot_read_cjc(a, 3, o.value); }
// The offset is sent as a sign and four hex digits padded with zeros: '+' with 0xA5 gives +00A5.
// The magnitude stays positive; a negative offset differs only in the sign character.
int op_cjc_offset(int a, Out&) { return slot_set_cjc_offset(a, 3, '+', 0xA5); }
int op_cjc_offset_neg(int a, Out&) { return slot_set_cjc_offset(a, 3, '-', 0x2AED); }
int op_out_config(int a, Out& o) { return slot_read_output_config(a, 1, 2, o.range, o.config); }
int op_set_out_config(int a, Out&) { return slot_set_output_config(a, 1, 2, 0x32, 0x10); }
// The value is sent as the caller wrote it, so the caller must choose text that suits the
// channel's format. The good reply is a bare > without an address.
int op_write_out(int a, Out&) { return slot_write_output(a, 1, 0, "04.000"); }
// Returns everything after the address as text, unconverted. The address digits are checked first,
// so !0Z12.000 leaves the string as it was.
int op_read_out(int a, Out& o) { return slot_read_output(a, 1, 3, o.text); }
int op_trim4(int a, Out&) { return slot_trim_output(a, 1, 0, 0); }
int op_trim20(int a, Out&) { return slot_trim_output(a, 1, 0, 1); }
int op_store(int a, Out&) { return slot_trim_output(a, 1, 0, 4); }
// Kinds 0, 1 and 4 go out as the last digit of the command. Kind 2 is turned down with result 0
// before anything reaches the line.
int op_trim_other(int a, Out&) { return slot_trim_output(a, 1, 0, 2); }
int op_trim_step(int a, Out&) { return slot_trim_output_step(a, 1, 0, "EC"); }
int op_digital(int a, Out& o) { return slot_read_digital(a, 2, o.bytes); }
// Failure is -1 here, while slot_write_output returns 0 for the same replies, so the two results
// cannot be tested alike.
int op_write_digital(int a, Out&) { return slot_write_digital(a, 2, 0x13, 0x01); }
int op_lock(int a, Out& o) { return slot_read_lock_mask(a, 2, o.mask); }
// Sends the same $AAS2M as slot_read_lock_mask and differs in the length it accepts: two pairs
// here, one pair there. The wrong call for a card therefore fails instead of returning half a
// mask.
int op_lock16(int a, Out& o) { return slot_read_lock_mask16(a, 2, o.mask16); }
int op_direction(int a, Out& o) { return slot_read_direction(a, 2, o.mask16); }
// $AAS0C5AH asks for the mode of slot 0, channel 5, high side. The setters below extend the same
// text: M or L sets the mode, EE or ED switches the alarm on or off.
int op_alarm_mode(int a, Out& o) { return slot_read_alarm_mode(a, 0, 5, 'H', o.mode); }
int op_set_momentary(int a, Out&) { return slot_set_alarm_mode(a, 0, 5, 'H', kSlotAlarmMomentary); }
int op_set_latching(int a, Out&) { return slot_set_alarm_mode(a, 0, 5, 'L', kSlotAlarmLatching); }
// Disabled has no mode letter to send, so the call returns 1 without using the line. Switching an
// alarm off takes slot_enable_alarm with 0, which sends ED; a 1 from this call is no proof that
// the unit changed.
int op_set_disabled(int a, Out&) { return slot_set_alarm_mode(a, 0, 5, 'H', kSlotAlarmDisabled); }
int op_enable_on(int a, Out&) { return slot_enable_alarm(a, 0, 5, 'L', 1); }
int op_enable_off(int a, Out&) { return slot_enable_alarm(a, 0, 5, 'H', 0); }
int op_read_limit(int a, Out& o) { return slot_read_alarm_limit(a, 0, 5, 'L', o.text); }
int op_set_limit(int a, Out&) { return slot_set_alarm_limit(a, 0, 5, 'H', "+10.5"); }
int op_read_output(int a, Out& o) { return slot_read_alarm_output(a, 0, 5, 'H', o.out_slot, o.out_channel); }
// A channel above 9 is passed as '0' plus its number, so 11 is ';', and goes out as the hex digit
// B. Passing 'B' itself would mean 18.
int op_set_output(int a, Out&) { return slot_set_alarm_output(a, 0, 5, 'H', '2', ';'); }
// The asterisk stands for not connected and is kept out of the digit conversion, so it is sent
// unchanged as CS*C*.
int op_set_output_none(int a, Out&) { return slot_set_alarm_output(a, 0, 5, 'L', '*', '*'); }
int op_status(int a, Out& o) { return slot_read_alarm_status(a, 0, 5, o.status); }
int op_clear(int a, Out&) { return slot_clear_alarm(a, 0, 5, 'L'); }
// Slot 16 no longer fits the single hex digit a request has for it, so the call returns 0 and
// sends nothing.
int op_bad_slot(int a, Out& o) { return slot_read_config(a, 16, o.range, o.config); }
int op_bad_side(int a, Out&) { return slot_clear_alarm(a, 0, 5, 'X'); }

// A row gives a name, the call, the bytes expected, the reply played back, the expected result and
// status and, where needed, a check on Out. Status 0 goes with a usable reply, 3 with a refused or
// unusable one and 1 with silence; nullptr and -1 go with calls that send nothing. AA marks the
// place of the unit address.
const std::vector<Row>& rows()
{
    static const std::vector<Row> r = {
        {"base_set_config", op_set_config, "%AA0B0640\r", "!0B", 1, 0},
        {"base_set_config any length", op_set_config, "%AA0B0640\r", "!0B0640", 1, 0},
        {"base_set_config refused", op_set_config, "%AA0B0640\r", "?0A", 0, 3},
        {"base_set_config silent", op_set_config, "%AA0B0640\r", kSilent, 0, 1},

        {"base_read_config", op_read_config, "$AA2\r", "!120740", 1, 0,
         [](const Out& o) {
             EXPECT_EQ(o.address, 0x12);  // the reported address comes back
             EXPECT_EQ(o.baud, 0x07);
             EXPECT_EQ(o.format, 0x40);
         }},
        {"base_read_config long", op_read_config, "$AA2\r", "!0A064000", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.baud, -1); }},
        {"base_read_config bad baud pair", op_read_config, "$AA2\r", "!120G40", 0, 3,
         [](const Out& o) {
             EXPECT_EQ(o.address, 0x0A);  // a retry still goes to the unit asked
             // The pairs on both sides of 0G are good, yet nothing is stored: this command
             // converts the whole reply first, in contrast to slot_read_config.
             EXPECT_EQ(o.baud, -1);
             EXPECT_EQ(o.format, -1);
         }},
        {"base_read_config refused", op_read_config, "$AA2\r", "?0A", 0, 3},
        {"base_read_config silent", op_read_config, "$AA2\r", kSilent, 0, 1},

        {"base_read_slot_types", op_types, "$AAT\r", "!0A37447038", 1, 0,
         [](const Out& o) { types_are(o, 0x37, 0x44, 0x70, 0x38); }},
        {"base_read_slot_types bad third pair", op_types, "$AAT\r", "!0A3744G038", 0, 3,
         [](const Out& o) { types_are(o, 0x37, 0x44, 0xEE, 0xEE); }},
        {"base_read_slot_types short", op_types, "$AAT\r", "!0A374470", 0, 3,
         [](const Out& o) { types_are(o, 0xEE, 0xEE, 0xEE, 0xEE); }},
        {"base_read_slot_types refused", op_types, "$AAT\r", "?0A", 0, 3},
        {"base_read_slot_types silent", op_types, "$AAT\r", kSilent, 0, 1},

        {"slot_read_input", op_input0, "#AAS1C3\r", ">+05.123", 1, 0,
         [](const Out& o) { EXPECT_DOUBLE_EQ(o.value, 5.123); }},
        {"slot_read_input negative", op_input1, "#AAS1C3\r", ">-050.00", 1, 0,
         [](const Out& o) { EXPECT_DOUBLE_EQ(o.value, -50.0); }},
        {"slot_read_input under", op_input0, "#AAS1C3\r", ">-0000", -2, 0},
        {"slot_read_input +9999 format 0", op_input0, "#AAS1C3\r", ">+9999", -3, 0},
        {"slot_read_input +9999 format 1", op_input1, "#AAS1C3\r", ">+9999", -3, 0},
        {"slot_read_input +9999 format 3", op_input3, "#AAS1C3\r", ">+9999", -3, 0},
        {"slot_read_input +9999 format 2", op_input2, "#AAS1C3\r", ">+9999", -1, 3,
         [](const Out& o) { EXPECT_EQ(o.value, -999); }},
        {"slot_read_input 7FFF format 2", op_input2, "#AAS1C3\r", ">7FFF", -3, 0},
        {"slot_read_input 7fff format 2", op_input2, "#AAS1C3\r", ">7fff", -3, 0},
        {"slot_read_input 7FFF format 0", op_input0, "#AAS1C3\r", ">7FFF", -1, 3,
         [](const Out& o) { EXPECT_EQ(o.value, -999); }},
        {"slot_read_input 8000 format 2", op_input2, "#AAS1C3\r", ">8000", -2, 0},
        {"slot_read_input two's complement", op_input2, "#AAS1C3\r", ">FF38", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.value, -200); }},
        {"slot_read_input hex too long", op_input2, "#AAS1C3\r", ">FF3800", -1, 3},
        {"slot_read_input not a number", op_input0, "#AAS1C3\r", ">+05.1X", -1, 3},
        {"slot_read_input infinite", op_input0, "#AAS1C3\r", ">+inf", -1, 3},
        {"slot_read_input hexadecimal float", op_input0, "#AAS1C3\r", ">0x1p3", -1, 3},
        {"slot_read_input out of double range", op_input0, "#AAS1C3\r", ">+1e999", -1, 3},
        {"slot_read_input refused", op_input0, "#AAS1C3\r", "?0A", -1, 3},
        {"slot_read_input silent", op_input0, "#AAS1C3\r", kSilent, -1, 1},

        {"slot_read_config", op_slot_config, "$AAS2B\r", "!0A0F80", 1, 0,
         [](const Out& o) {
             EXPECT_EQ(o.range, 0x0F);
             EXPECT_EQ(o.config, 0x80);
         }},
        {"slot_read_config bad second pair", op_slot_config, "$AAS2B\r", "!0A0FG0", 0, 3,
         [](const Out& o) {
             EXPECT_EQ(o.range, 0x0F);  // converted before the bad pair
             EXPECT_EQ(o.config, 0xEE);
         }},
        {"slot_read_config bad address", op_slot_config, "$AAS2B\r", "!0G0F80", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.range, 0xEE); }},
        {"slot_read_config short", op_slot_config, "$AAS2B\r", "!0A0F8", 0, 3},
        {"slot_read_config refused", op_slot_config, "$AAS2B\r", "?0A", 0, 3},
        {"slot_read_config silent", op_slot_config, "$AAS2B\r", kSilent, 0, 1},
        {"slot_set_config", op_set_slot_config, "$AAS2A0E81\r", "!0A", 1, 0},
        {"slot_set_config refused", op_set_slot_config, "$AAS2A0E81\r", "?0A", 0, 3},
        {"slot_set_config silent", op_set_slot_config, "$AAS2A0E81\r", kSilent, 0, 1},

        {"slot_read_channel_enable", op_enable, "$AAS06\r", "!0A7F", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.mask, 0x7F); }},
        {"slot_read_channel_enable long", op_enable, "$AAS06\r", "!0A7F00", 0, 3},
        {"slot_read_channel_enable bad pair", op_enable, "$AAS06\r", "!0A7g", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.mask, 0xEE); }},
        {"slot_set_channel_enable", op_set_enable, "$AAS057F\r", "!0A", 1, 0},
        {"slot_set_channel_enable refused", op_set_enable, "$AAS057F\r", "?0A", 0, 3},
        {"slot_calibrate_zero", op_zero, "$AAS31\r", "!0A", 1, 0},
        {"slot_calibrate_span", op_span, "$AAS30\r", "!0A", 1, 0},
        {"slot_calibrate_span silent", op_span, "$AAS30\r", kSilent, 0, 1},

        {"slot_read_cjc", op_cjc, "$AAS33\r", ">+025.4", 1, 0,
         [](const Out& o) { EXPECT_DOUBLE_EQ(o.value, 25.4); }},
        {"slot_read_cjc not a number", op_cjc, "$AAS33\r", ">+02X.4", -1, 3,
         [](const Out& o) { EXPECT_EQ(o.value, -999); }},
        {"slot_read_cjc refused", op_cjc, "$AAS33\r", "?0A", -1, 3},
        {"slot_read_cjc silent", op_cjc, "$AAS33\r", kSilent, -1, 1},
        {"slot_set_cjc_offset", op_cjc_offset, "$AAS39+00A5\r", "!0A", 1, 0},
        {"slot_set_cjc_offset negative", op_cjc_offset_neg, "$AAS39-2AED\r", "!0A", 1, 0},

        {"slot_read_output_config", op_out_config, "$AAS1C2B\r", "!0A3114", 1, 0,
         [](const Out& o) {
             EXPECT_EQ(o.range, 0x31);
             EXPECT_EQ(o.config, 0x14);
         }},
        {"slot_read_output_config short", op_out_config, "$AAS1C2B\r", "!0A311", 0, 3},
        {"slot_read_output_config refused", op_out_config, "$AAS1C2B\r", "?0A", 0, 3},
        {"slot_set_output_config", op_set_out_config, "$AAS1C2A3210\r", "!0A", 1, 0},
        {"slot_set_output_config refused", op_set_out_config, "$AAS1C2A3210\r", "?0A", 0, 3},
        {"slot_write_output", op_write_out, "#AAS1C004.000\r", ">", 1, 0},
        {"slot_write_output refused", op_write_out, "#AAS1C004.000\r", "?0A", 0, 3},
        {"slot_write_output silent", op_write_out, "#AAS1C004.000\r", kSilent, 0, 1},
        {"slot_read_output", op_read_out, "$AAS1C36\r", "!0A12.000", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.text, "12.000"); }},
        {"slot_read_output bad address", op_read_out, "$AAS1C36\r", "!0Z12.000", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.text, "unset"); }},
        {"slot_read_output refused", op_read_out, "$AAS1C36\r", "?0A", 0, 3},
        {"slot_read_output silent", op_read_out, "$AAS1C36\r", kSilent, 0, 1},
        {"slot_trim_output 4 mA", op_trim4, "$AAS1C00\r", "!0A", 1, 0},
        {"slot_trim_output 20 mA", op_trim20, "$AAS1C01\r", "!0A", 1, 0},
        {"slot_trim_output start-up", op_store, "$AAS1C04\r", "!0A", 1, 0},
        {"slot_trim_output refused", op_store, "$AAS1C04\r", "?0A", 0, 3},
        {"slot_trim_output other kind", op_trim_other, nullptr, kSilent, 0, -1},
        {"slot_trim_output_step", op_trim_step, "$AAS1C03EC\r", "!0A", 1, 0},
        {"slot_trim_output_step silent", op_trim_step, "$AAS1C03EC\r", kSilent, 0, 1},

        {"slot_read_digital", op_digital, "$AAS26\r", "!0A0F0100", 1, 0,
         [](const Out& o) {
             EXPECT_EQ(o.bytes[0], 0x0F);
             EXPECT_EQ(o.bytes[1], 0x01);
             EXPECT_EQ(o.bytes[2], 0x00);
         }},
        {"slot_read_digital address only", op_digital, "$AAS26\r", "!0A", 1, 0,
         [](const Out& o) {
             // The address alone counts as a good reply with no data, so result 1 does not promise
             // that any byte was written. Callers have to give the array starting values of their
             // own.
             EXPECT_EQ(o.bytes[0], 0xEE);
             EXPECT_EQ(o.bytes[1], 0xEE);
             EXPECT_EQ(o.bytes[2], 0xEE);
         }},
        {"slot_read_digital bad first pair", op_digital, "$AAS26\r", "!0AZZ0100", 1, 0,
         [](const Out& o) {
             // A bad pair is passed over and the next one still lands in its own place, 01 in
             // bytes[1], with result 1.
             EXPECT_EQ(o.bytes[0], 0xEE);
             EXPECT_EQ(o.bytes[1], 0x01);
         }},
        {"slot_read_digital refused", op_digital, "$AAS26\r", "?0A", -1, 3},
        {"slot_read_digital silent", op_digital, "$AAS26\r", kSilent, -1, 1},
        {"slot_write_digital", op_write_digital, "#AAS21301\r", ">", 1, 0},
        {"slot_write_digital refused", op_write_digital, "#AAS21301\r", "?0A", -1, 3},
        {"slot_write_digital silent", op_write_digital, "#AAS21301\r", kSilent, -1, 1},
        {"slot_read_lock_mask", op_lock, "$AAS2M\r", "!0A05", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.mask, 0x05); }},
        {"slot_read_lock_mask long", op_lock, "$AAS2M\r", "!0A0500", 0, 3},
        {"slot_read_lock_mask16", op_lock16, "$AAS2M\r", "!0A0180", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.mask16, 0x0180); }},
        {"slot_read_lock_mask16 bad high byte", op_lock16, "$AAS2M\r", "!0AG180", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.mask16, 0xEEEE); }},  // a half-read mask is not stored
        {"slot_read_lock_mask16 bad low byte", op_lock16, "$AAS2M\r", "!0A01G0", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.mask16, 0xEEEE); }},
        {"slot_read_lock_mask16 short", op_lock16, "$AAS2M\r", "!0A01", 0, 3},
        {"slot_read_direction", op_direction, "$AAS27\r", "!0AFF00", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.mask16, 0xFF00); }},
        {"slot_read_direction refused", op_direction, "$AAS27\r", "?0A", 0, 3},

        {"slot_read_alarm_mode latching", op_alarm_mode, "$AAS0C5AH\r", "!0AL", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.mode, kSlotAlarmLatching); }},
        {"slot_read_alarm_mode momentary", op_alarm_mode, "$AAS0C5AH\r", "!0AM", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.mode, kSlotAlarmMomentary); }},
        {"slot_read_alarm_mode disabled", op_alarm_mode, "$AAS0C5AH\r", "!0AD", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.mode, kSlotAlarmDisabled); }},
        {"slot_read_alarm_mode other", op_alarm_mode, "$AAS0C5AH\r", "!0AX", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.mode, -1); }},
        {"slot_read_alarm_mode refused", op_alarm_mode, "$AAS0C5AH\r", "?0A", 0, 3},
        {"slot_read_alarm_mode silent", op_alarm_mode, "$AAS0C5AH\r", kSilent, 0, 1},
        {"slot_set_alarm_mode momentary", op_set_momentary, "$AAS0C5AHM\r", "!0A", 1, 0},
        {"slot_set_alarm_mode latching", op_set_latching, "$AAS0C5ALL\r", "!0A", 1, 0},
        {"slot_set_alarm_mode refused", op_set_latching, "$AAS0C5ALL\r", "?0A", 0, 3},
        {"slot_set_alarm_mode disabled sends nothing", op_set_disabled, nullptr, kSilent, 1, -1},
        {"slot_enable_alarm on", op_enable_on, "$AAS0C5ALEE\r", "!0A", 1, 0},
        {"slot_enable_alarm off", op_enable_off, "$AAS0C5AHED\r", "!0A", 1, 0},
        {"slot_enable_alarm silent", op_enable_off, "$AAS0C5AHED\r", kSilent, 0, 1},
        {"slot_read_alarm_limit", op_read_limit, "$AAS0C5RLU\r", "!0A+02.500", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.text, "+02.500"); }},
        {"slot_read_alarm_limit refused", op_read_limit, "$AAS0C5RLU\r", "?0A", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.text, "unset"); }},
        {"slot_set_alarm_limit", op_set_limit, "$AAS0C5AHU+10.5\r", "!0A", 1, 0},
        {"slot_set_alarm_limit refused", op_set_limit, "$AAS0C5AHU+10.5\r", "?0A", 0, 3},
        {"slot_read_alarm_output", op_read_output, "$AAS0C5RHC\r", "!0AS2CB", 1, 0,
         [](const Out& o) {
             // Both characters come back in the form slot_set_alarm_output takes, so a connection
             // that was read can be written again unchanged.
             EXPECT_EQ(o.out_slot, '2');
             EXPECT_EQ(o.out_channel, ';');  // 11 after subtracting '0'
         }},
        {"slot_read_alarm_output digit", op_read_output, "$AAS0C5RHC\r", "!0AS3C7", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.out_channel, '7'); }},
        {"slot_read_alarm_output not connected", op_read_output, "$AAS0C5RHC\r", "!0AS*C*", 1, 0,
         [](const Out& o) {
             EXPECT_EQ(o.out_slot, '*');
             EXPECT_EQ(o.out_channel, '*');
         }},
        {"slot_read_alarm_output short", op_read_output, "$AAS0C5RHC\r", "!0AS2C", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.out_slot, '?'); }},
        {"slot_read_alarm_output wrong form", op_read_output, "$AAS0C5RHC\r", "!0AX2CB", 0, 3},
        {"slot_read_alarm_output refused", op_read_output, "$AAS0C5RHC\r", "?0A", 0, 3},
        {"slot_read_alarm_output silent", op_read_output, "$AAS0C5RHC\r", kSilent, 0, 1},
        {"slot_set_alarm_output", op_set_output, "$AAS0C5AHCS2CB\r", "!0A", 1, 0},
        {"slot_set_alarm_output not connected", op_set_output_none, "$AAS0C5ALCS*C*\r", "!0A", 1, 0},
        {"slot_set_alarm_output refused", op_set_output, "$AAS0C5AHCS2CB\r", "?0A", 0, 3},
        {"slot_read_alarm_status", op_status, "$AAS0C5S\r", "!0A11", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.status, 0x11); }},
        {"slot_read_alarm_status bad pair", op_status, "$AAS0C5S\r", "!0A1Z", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.status, 0xEE); }},
        {"slot_read_alarm_status silent", op_status, "$AAS0C5S\r", kSilent, 0, 1},
        {"slot_clear_alarm", op_clear, "$AAS0C5CL\r", "!0A", 1, 0},
        {"slot_clear_alarm refused", op_clear, "$AAS0C5CL\r", "?0A", 0, 3},

        {"slot above 15", op_bad_slot, nullptr, kSilent, 0, -1},
        {"alarm side not H or L", op_bad_side, nullptr, kSilent, 0, -1},
    };
    return r;
}

class BaseUnitCommandsTest : public CommandTest {};

TEST_F(BaseUnitCommandsTest, EveryCommandItsBytesAndItsReplies) { run_rows(rows()); }

TEST_F(BaseUnitCommandsTest, UnitFoundInItsInitStateIsAddressedAt00)
{
    run_rows_at_init_address(
        rows(), [](const Row& row, const std::string& sent) { EXPECT_EQ(sent, with_address(row.wire.text, "00")); });
}

TEST_F(BaseUnitCommandsTest, TrimCommandsWaitWithTimeoutCount100)
{
    open();
    // This count is far from 100, so a command that kept the caller's count would stop waiting too
    // early and fail the comparison below.
    const ScopedTimeout callers(4);
    // Silence makes the wait measurable, since an answer would end the transaction before the
    // time-out.
    peer.answers.push_back(silence());
    EXPECT_EQ(slot_trim_output_step(0x0A, 1, 0, "01"), 0);
    // Measured from the end of the command, so the time spent sending it does not count.
    EXPECT_EQ(clock.now() - peer.command_end.at(0), wait_length(100));
    EXPECT_EQ(Link.TimeoutCount, 4);  // its own count for its transaction only
}

TEST_F(BaseUnitCommandsTest, ChecksummedUnit)
{
    open();
    const ScopedChecksum checksum(1);
    // "$0AT" sums to 0x24 + 0x30 + 0x41 + 0x54 = 0xE9
    peer.answers.push_back(reply("!0A3744703836"));
    // The reply carries its own checksum: the characters of !0A37447038 sum to 0x236, and the low
    // byte goes out as the final 36.
    std::uint8_t types[4] = {};
    const int r = base_read_slot_types(0x0A, types);
    EXPECT_EQ(peer.commands.at(0), "$0ATE9\r");
    EXPECT_EQ(r, 1) << Link.CommStatus;
    // The last slot holds 0x38, the pair before the checksum, so 36 was not taken for card data.
    EXPECT_EQ(types[3], 0x38);
}

}  // namespace
