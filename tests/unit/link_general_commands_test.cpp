// Every general command: its bytes on the wire, and what each kind of reply makes of it.
#include "command_table.hpp"

#include "link/alarm_commands.hpp"
#include "link/general_commands.hpp"
#include "model/program_state.hpp"

using namespace linktest;
using namespace cmdtest;

namespace {

// What an operation hands back through its reference arguments. Apart from flag, the start values
// differ from what the rows' good replies carry, so a check can tell a stored value from one left
// alone.
struct Out {
    ModuleConfiguration cfg{-1, -1, -1, -1};
    std::string text = "unset";
    double value = -999;
    int mask = -1;
    std::uint8_t dio[3] = {0xEE, 0xEE, 0xEE};
    bool flag = false;
    long count = -1;
    int di = -1, dout = -1, on = -1, latch = -1;
};

using Row = cmdtest::Row<Out>;

// Operations, each as the row calls it.
int op_read_config(int a, Out& o) { return read_configuration(a, o.cfg); }
// The new address 0B, range 08, baud code 06 and format 40 become four hex pairs in that order, so
// the command ends in 0B080640. The good reply names the new address, !0B, not the one the command
// went to.
int op_set_config(int a, Out&) { return set_configuration(a, 0x0B, 0x08, 0x06, 0x40); }
// read_module_name returns only a result; the name goes into the module's record. The text is
// copied from there even after a failed read, and then shows the record's name instead of "unset".
int op_name(int a, Out& o)
{
    const int r = read_module_name(a);
    o.text = module_record(a).name;
    return r;
}
int op_version(int a, Out& o) { return read_firmware_version(a, o.text); }
// Format 0 reads decimal text. The replies >-0000 and >+9999 are not values but the marks for
// under and over range: they give -2 and -3 with a good CommStatus, while a failed read gives -1.
int op_analog0(int a, Out& o) { return read_analog_input(a, 0, o.value); }
// Format 2 reads four hex digits, in capitals or small letters, as a 16-bit two's complement
// number: FF38 is 65336 - 65536 = -200. Here 8000 and 7FFF are the range marks, so 7FFE, or 32766,
// is the highest reading.
int op_analog2(int a, Out& o) { return read_analog_input(a, 2, o.value); }
int op_channel3(int a, Out& o) { return read_channel_input(a, 0, o.value, 3); }
// Channel 8 is refused before anything goes out, so its row has no command text and expects 0, not
// the -1 of a failed reading.
int op_channel8(int a, Out& o) { return read_channel_input(a, 0, o.value, 8); }
int op_set_enable(int a, Out&) { return set_channel_enable(a, 0xA5); }
int op_read_enable(int a, Out& o) { return read_channel_enable(a, o.mask); }
int op_dio(int a, Out& o) { return read_digital_io(a, o.dio); }
// The arguments go out as two hex pairs in this order, 0F then 03, and a bare > without an address
// is the good answer.
int op_write_do(int a, Out&) { return write_digital_output(a, 0x0F, 0x03); }
int op_set_do3(int a, Out&) { return set_digital_output(a, 3); }
int op_set_do10(int a, Out&) { return set_digital_output(a, 10); }
// The arguments are in another order than the reply: !0A20307 carries the alarm state 2, then the
// outputs 03, then the inputs 07.
int op_alarm_dio(int a, Out& o) { return read_alarm_and_dio(a, o.di, o.dout, o.on, o.latch); }
int op_alarm_latch(int a, Out&) { return set_alarm_mode(a, kAlarmLatching); }
int op_alarm_moment(int a, Out&) { return set_alarm_mode(a, kAlarmMomentary); }
int op_alarm_off(int a, Out&) { return set_alarm_mode(a, kAlarmOff); }
int op_limit_hi_15(int a, Out&) { return set_alarm_limit(a, "15", 0x00, LimitSide::high); }
int op_read_hi(int a, Out& o) { return read_alarm_limit(a, o.text, LimitSide::high); }
int op_read_lo(int a, Out& o) { return read_alarm_limit(a, o.text, LimitSide::low); }
int op_clear_alarm(int a, Out&) { return clear_latched_alarm(a); }
// The count is five decimal digits: 01234 gives 1234, and the letter in 0123A fails the read
// rather than ending the number early.
int op_events(int a, Out& o) { return read_event_counter(a, o.count); }
int op_clear_events(int a, Out&) { return clear_event_counter(a); }
int op_burnout(int a, Out& o) { return read_burnout_status(a, o.flag); }
// Ignores the address it is given, since the command text is fixed. Its row therefore spells out
// 0A where the others have the placeholder AA.
int op_checked(int, Out&) { return send_checked_command("$0A1"); }

const std::vector<Row>& rows()
{
    // Each row holds a name, the operation, the command with AA for the address, the reply, the
    // expected result, the expected CommStatus and, where needed, a check of Out. Status 0 is a
    // good reply, 1 is silence and 3 a refusal or a malformed reply. A null command goes with -1
    // and means that nothing is sent.
    static const std::vector<Row> r = {
        {"read_configuration", op_read_config, "$AA2\r", "!0A080600", 1, 0,
         [](const Out& o) {
             EXPECT_EQ(o.cfg.address, 0x0A);
             EXPECT_EQ(o.cfg.range_code, 0x08);
             EXPECT_EQ(o.cfg.baud_code, 0x06);
             EXPECT_EQ(o.cfg.format, 0x00);
         }},
        {"read_configuration refused", op_read_config, "$AA2\r", "?0A", 0, 3},
        {"read_configuration short", op_read_config, "$AA2\r", "!0A08060", 0, 3},
        {"read_configuration bad pair", op_read_config, "$AA2\r", "!0A08G600", 0, 3,
         [](const Out& o) {
             // refused whole: not even the pairs before the bad one are taken
             EXPECT_EQ(o.cfg.address, -1);
             EXPECT_EQ(o.cfg.range_code, -1);
             EXPECT_EQ(o.cfg.baud_code, -1);
         }},
        {"read_configuration lower case", op_read_config, "$AA2\r", "!0a080600", 0, 3},
        {"read_configuration silent", op_read_config, "$AA2\r", kSilent, 0, 1},

        {"set_configuration", op_set_config, "%AA0B080640\r", "!0B", 1, 0},
        {"set_configuration no length check", op_set_config, "%AA0B080640\r", "!0B0806", 1, 0},
        {"set_configuration bad pair", op_set_config, "%AA0B080640\r", "!G1", 0, 3},
        {"set_configuration refused", op_set_config, "%AA0B080640\r", "?0A", -1, 3},
        {"set_configuration silent", op_set_config, "%AA0B080640\r", kSilent, -1, 1},

        {"read_module_name TAVO prefix", op_name, "$AAM\r", "!0ATAVO6831", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.text, "6831"); }},
        {"read_module_name plain", op_name, "$AAM\r", "!0A6838M", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.text, "6838M"); }},
        {"read_module_name cut to five", op_name, "$AAM\r", "!0A68901234", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.text, "68901"); }},
        {"read_module_name refused", op_name, "$AAM\r", "?0A", 0, 3},
        {"read_module_name bad address", op_name, "$AAM\r", "!Z06831", 0, 3},
        {"read_module_name silent", op_name, "$AAM\r", kSilent, 0, 1},

        {"read_firmware_version", op_version, "$AAF\r", "!0AA1.02", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.text, "A1.02"); }},
        {"read_firmware_version refused", op_version, "$AAF\r", "?0A", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.text, "unset"); }},

        {"read_analog_input decimal", op_analog0, "#AA\r", ">+012.34", 1, 0,
         [](const Out& o) { EXPECT_DOUBLE_EQ(o.value, 12.34); }},
        {"read_analog_input negative", op_analog0, "#AA\r", ">-001.50", 1, 0,
         [](const Out& o) { EXPECT_DOUBLE_EQ(o.value, -1.5); }},
        {"read_analog_input under range", op_analog0, "#AA\r", ">-0000", -2, 0},
        {"read_analog_input over range", op_analog0, "#AA\r", ">+9999", -3, 0},
        {"read_analog_input not a number", op_analog0, "#AA\r", ">+01.2AB", -1, 3},
        {"read_analog_input empty", op_analog0, "#AA\r", ">", -1, 3},
        {"read_analog_input not a number", op_analog0, "#AA\r", ">nan", -1, 3},
        {"read_analog_input infinite", op_analog0, "#AA\r", ">-inf", -1, 3},
        {"read_analog_input hexadecimal float", op_analog0, "#AA\r", ">0x1p3", -1, 3},
        {"read_analog_input out of double range", op_analog0, "#AA\r", ">+1e999", -1, 3},
        {"read_analog_input refused", op_analog0, "#AA\r", "?0A", -1, 3},
        {"read_analog_input silent", op_analog0, "#AA\r", kSilent, -1, 1},
        {"two's complement", op_analog2, "#AA\r", ">FF38", 1, 0, [](const Out& o) { EXPECT_EQ(o.value, -200); }},
        {"two's complement lower case", op_analog2, "#AA\r", ">ff38", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.value, -200); }},
        {"two's complement positive", op_analog2, "#AA\r", ">7FFE", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.value, 32766); }},
        {"two's complement under range", op_analog2, "#AA\r", ">8000", -2, 0},
        {"two's complement over range", op_analog2, "#AA\r", ">7FFF", -3, 0},
        {"two's complement over range lower case", op_analog2, "#AA\r", ">7fff", -3, 0},
        {"two's complement short", op_analog2, "#AA\r", ">FF3", -1, 3},
        {"two's complement with a failed checksum", op_analog2, "#AA\r", ">FF38C7", -1, 3},
        {"two's complement bad digit", op_analog2, "#AA\r", ">FG38", -1, 3},

        {"read_channel_input", op_channel3, "#AA3\r", ">+001.50", 1, 0,
         [](const Out& o) { EXPECT_DOUBLE_EQ(o.value, 1.5); }},
        {"read_channel_input over range", op_channel3, "#AA3\r", ">+9999", -3, 0},
        {"read_channel_input channel 8", op_channel8, nullptr, kSilent, 0, -1},

        {"set_channel_enable", op_set_enable, "$AA5A5\r", "!0A", 1, 0},
        {"set_channel_enable long", op_set_enable, "$AA5A5\r", "!0A0", 0, 3},
        {"read_channel_enable", op_read_enable, "$AA6\r", "!0AFF", 1, 0, [](const Out& o) { EXPECT_EQ(o.mask, 0xFF); }},
        {"read_channel_enable short", op_read_enable, "$AA6\r", "!0AF", 0, 3},
        {"read_channel_enable bad pair", op_read_enable, "$AA6\r", "!0AGG", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.mask, -1); }},

        {"read_digital_io", op_dio, "$AA6\r", "!0F0100", 1, 0,
         [](const Out& o) {
             EXPECT_EQ(o.dio[0], 0x0F);
             EXPECT_EQ(o.dio[1], 0x01);
             EXPECT_EQ(o.dio[2], 0x00);
         }},
        {"read_digital_io short", op_dio, "$AA6\r", "!0F", 1, 0,
         [](const Out& o) {
             // One pair is enough for a result of 1; the bytes with no pair in the reply keep
             // their 0xEE.
             EXPECT_EQ(o.dio[0], 0x0F);
             EXPECT_EQ(o.dio[1], 0xEE);
             EXPECT_EQ(o.dio[2], 0xEE);
         }},
        {"read_digital_io bad middle pair", op_dio, "$AA6\r", "!0FZZ00", 1, 0,
         [](const Out& o) {
             // Unlike in read_configuration, a bad pair costs only its own byte: ZZ is passed
             // over, the 00 after it is stored and the result stays 1.
             EXPECT_EQ(o.dio[1], 0xEE);
             EXPECT_EQ(o.dio[2], 0x00);
         }},
        {"read_digital_io refused", op_dio, "$AA6\r", "?0A", -1, 3},
        {"read_digital_io silent", op_dio, "$AA6\r", kSilent, -1, 1},

        {"write_digital_output", op_write_do, "#AA0F03\r", ">", 1, 0},
        {"write_digital_output refused", op_write_do, "#AA0F03\r", "?0A", -1, 3},
        {"write_digital_output silent", op_write_do, "#AA0F03\r", kSilent, -1, 1},
        {"set_digital_output", op_set_do3, "@AADO03\r", "!0A", 1, 0},
        {"set_digital_output refused", op_set_do3, "@AADO03\r", "?0A", 0, 3},
        {"set_digital_output not a digit", op_set_do10, nullptr, kSilent, 0, -1},

        {"read_alarm_and_dio latching", op_alarm_dio, "@AADI\r", "!0A20307", 1, 0,
         [](const Out& o) {
             EXPECT_EQ(o.on, 1);
             EXPECT_EQ(o.latch, 1);
             EXPECT_EQ(o.dout, 0x03);
             EXPECT_EQ(o.di, 0x07);
         }},
        {"read_alarm_and_dio momentary", op_alarm_dio, "@AADI\r", "!0A1F3C1", 1, 0,
         [](const Out& o) {
             // State 1 is on without the latch. F3 and C1 have their top bit set and must come out
             // as 243 and 193, not as negative numbers.
             EXPECT_EQ(o.on, 1);
             EXPECT_EQ(o.latch, 0);
             EXPECT_EQ(o.dout, 0xF3);
             EXPECT_EQ(o.di, 0xC1);
         }},
        {"read_alarm_and_dio off", op_alarm_dio, "@AADI\r", "!0A00000", 1, 0,
         [](const Out& o) {
             EXPECT_EQ(o.on, 0);
             EXPECT_EQ(o.latch, 0);
         }},
        {"read_alarm_and_dio 7 characters", op_alarm_dio, "@AADI\r", "!0A2F3C", 0, 3},
        {"read_alarm_and_dio 9 characters", op_alarm_dio, "@AADI\r", "!0A2F3C1F", 0, 3},
        {"read_alarm_and_dio bad status", op_alarm_dio, "@AADI\r", "!0A30307", 0, 3},
        {"read_alarm_and_dio bad pair", op_alarm_dio, "@AADI\r", "!0A2GG07", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.on, -1); }},
        {"read_alarm_and_dio bad address", op_alarm_dio, "@AADI\r", "!ZZ20307", 0, 3},
        {"read_alarm_and_dio silent", op_alarm_dio, "@AADI\r", kSilent, 0, 1},

        {"set_alarm_mode latching", op_alarm_latch, "@AAEAL\r", "!0A", 1, 0},
        {"set_alarm_mode momentary", op_alarm_moment, "@AAEAM\r", "!0A", 1, 0},
        {"set_alarm_mode off", op_alarm_off, "@AADA\r", "!0A", 1, 0},
        {"set_alarm_mode refused", op_alarm_off, "@AADA\r", "?0A", 0, 3},
        {"set_alarm_limit", op_limit_hi_15, "@AAHI+15.000\r", "!0A", 1, 0},
        {"set_alarm_limit refused", op_limit_hi_15, "@AAHI+15.000\r", "?0A", 0, 3},
        {"read_alarm_limit high", op_read_hi, "@AARH\r", "!0A+15.000", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.text, "+15.000"); }},
        {"read_alarm_limit low", op_read_lo, "@AARL\r", "!0A-02.500", 1, 0,
         [](const Out& o) { EXPECT_EQ(o.text, "-02.500"); }},
        {"read_alarm_limit short", op_read_hi, "@AARH\r", "!0A+15.00", 0, 3},
        {"clear_latched_alarm", op_clear_alarm, "@AACA\r", "!0A", 1, 0},
        {"read_event_counter", op_events, "@AARE\r", "!0A01234", 1, 0, [](const Out& o) { EXPECT_EQ(o.count, 1234); }},
        {"read_event_counter not decimal", op_events, "@AARE\r", "!0A0123A", 0, 3,
         [](const Out& o) { EXPECT_EQ(o.count, -1); }},
        {"read_event_counter short", op_events, "@AARE\r", "!0A0123", 0, 3},
        {"clear_event_counter", op_clear_events, "@AACE\r", "!0A", 1, 0},

        {"read_burnout_status burnt out", op_burnout, "$AAB\r", "!0A1", 1, 0,
         [](const Out& o) { EXPECT_TRUE(o.flag); }},
        {"read_burnout_status fine", op_burnout, "$AAB\r", "!0A0", 1, 0, [](const Out& o) { EXPECT_FALSE(o.flag); }},
        {"read_burnout_status refused", op_burnout, "$AAB\r", "?0A", 0, 3},

        {"send_checked_command", op_checked, "$0A1\r", "!0A", 1, 0},
        {"send_checked_command long", op_checked, "$0A1\r", "!0A1", 0, 3},
        {"send_checked_command silent", op_checked, "$0A1\r", kSilent, 0, 1},
    };
    return r;
}

class GeneralCommandsTest : public CommandTest {};

TEST_F(GeneralCommandsTest, EveryCommandItsBytesAndItsReplies) { run_rows(rows()); }

// Walks the same rows for a module at address 00. Rows whose command has no address placeholder
// are left out, since there is nothing to replace in them.
TEST_F(GeneralCommandsTest, ModuleAt00GetsEveryCommandAt00ButTheConfigurationPair)
{
    std::vector<Row> addressed;
    for (const Row& row : rows())
        if (has_address(row.wire.text)) addressed.push_back(row);
    run_rows_at_init_address(addressed, [](const Row& row, const std::string& sent) {
        // target gives the plain function held by the row, or null if something of another type is
        // held. This is how the two configuration operations are recognised, so they must stay
        // plain functions in the table: wrapped in a lambda, they would be expected at 00.
        const auto* op = row.op.target<int (*)(int, Out&)>();
        const bool configuration = op && (*op == op_read_config || *op == op_set_config);
        // read_configuration is expected as $232 and set_configuration as %230B080640, while $AAM
        // becomes $00M.
        EXPECT_EQ(sent, with_address(row.wire.text, configuration ? "23" : "00"));
    });
}

TEST_F(GeneralCommandsTest, ChecksummedModuleRoundTrip)
{
    open();
    // The record's flag is set before the module is selected, and the command below then carries a
    // checksum. The codes of $0A2 add up to 0xC7, and those of the reply to 0x1C0, which leaves
    // C0.
    module_record(0x0A).checksum = 1;
    select_module_checksum(0x0A);
    peer.answers.push_back(reply("!0A080600C0"));
    ModuleConfiguration cfg;
    EXPECT_EQ(read_configuration(0x0A, cfg), 1);
    EXPECT_EQ(peer.commands.at(0), "$0A2C7\r");
    EXPECT_EQ(cfg.range_code, 0x08);

    peer.answers.push_back(reply("!0A080600C1"));  // a wrong checksum is a bad reply
    EXPECT_EQ(read_configuration(0x0A, cfg), 0);
    EXPECT_EQ(Link.CommStatus, CommBadReply);
}

// Two wrong digits after a reply of any form fail the command: a name, a version, data whose digits
// would pass for more of the number, bits, an output's bare ">".
TEST_F(GeneralCommandsTest, WrongChecksumFailsEveryKindOfReply)
{
    struct Case {
        const char* reply;
        int (*op)(int, Out&);
        int result;
    };
    // In each reply the last two digits differ from the sum of what stands before them: !0A6832
    // would need 65 and has 66, and > alone would need 3E and has 12. Without the check,
    // >+05.00012 would pass for the number 5.00012.
    const Case cases[] = {
        {"!0A683266", op_name, 0},          {"!0AA1.000", op_version, 0}, {">+05.00012", op_analog0, -1},
        {">FF3812", op_analog2, -1},        {"!0F0F0012", op_dio, -1},    {">12", op_write_do, -1},
        {"!0A080600C1", op_read_config, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The reset clears the module table, so a name found below could only come from this
        // case's reply. The line, the flag and the selection have to be set up again after it.
        SetUp();
        open();
        module_record(0x0A).checksum = 1;
        select_module_checksum(0x0A);
        peer.answers.push_back(reply(c.reply));
        Out o;
        EXPECT_EQ(c.op(0x0A, o), c.result);
        EXPECT_EQ(Link.CommStatus, CommBadReply);
        EXPECT_STREQ(module_record(0x0A).name, "");
        EXPECT_EQ(o.text, c.op == op_name ? "" : "unset");  // the name read shows the record's name
        EXPECT_EQ(o.value, -999);
        EXPECT_EQ(o.dio[0], 0xEE);
    }
}

TEST_F(GeneralCommandsTest, AlarmLimitFieldsAndTheirTimeOut)
{
    struct Case {
        const char* text;
        int range;
        LimitSide side;
        bool scaling;
        const char* wire;  // nullptr: the value does not fit and nothing is sent
    };
    // The field is a sign and six characters, the decimal point among them. Unscaled, the range
    // sets the decimals: 0x02 has two, so -100 becomes -100.00, while 100 with the three of 0x00
    // would need +100.000, one character too many. With scaling on, the value itself decides where
    // the point goes: 123.4 is filled up to +123.40, 0.125 loses its leading zero and becomes
    // +.12500, and 100000 leaves no room for the point.
    const Case cases[] = {
        {"15", 0x00, LimitSide::high, false, "@0AHI+15.000\r"},
        {"-100", 0x02, LimitSide::low, false, "@0ALO-100.00\r"},
        {"1.25", 0x05, LimitSide::high, false, "@0AHI+1.2500\r"},
        {"2.3", 0x05, LimitSide::high, false, "@0AHI+2.3000\r"},      // not the 2.2999 of its binary form
        {"1.23456", 0x04, LimitSide::high, false, "@0AHI+1.2345\r"},  // cut, not rounded
        {"12345", 0x07, LimitSide::high, false, "@0AHI+12345.\r"},
        {"0", 0x0F, LimitSide::low, false, "@0ALO+0000.0\r"},
        {"100", 0x00, LimitSide::high, false, nullptr},
        {"5", 0x20, LimitSide::high, false, nullptr},  // no alarm limits for this range
        {"123.4", 0x00, LimitSide::high, true, "@0AHI+123.40\r"},
        {"0.125", 0x00, LimitSide::high, true, "@0AHI+.12500\r"},
        {"-99999", 0x00, LimitSide::low, true, "@0ALO-99999.\r"},
        {"100000", 0x00, LimitSide::low, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        open();
        module_record(0x0A).scaling_on = c.scaling ? 1 : 0;
        const ScopedTimeout callers(9);
        // With a silent module the whole wait runs out, so its length on the virtual clock shows
        // which count was used.
        peer.answers.push_back(silence());
        const int r = set_alarm_limit(0x0A, c.text, c.range, c.side);
        EXPECT_EQ(r, 0);
        if (!c.wire) {
            // A value that does not fit and a silent module both give 0; only the empty wire tells
            // them apart.
            EXPECT_TRUE(peer.received.empty());
            continue;
        }
        ASSERT_EQ(peer.commands.size(), 1u);
        EXPECT_EQ(peer.commands[0], c.wire);
        // sent with TimeoutCount 5; the caller's count is back afterwards
        EXPECT_EQ(clock.now() - peer.command_end[0], (Nanos(Program.LoopsPerTick) + 1) * 6 * platform::kPollNanos);
        EXPECT_EQ(Link.TimeoutCount, 9);
    }
}

}  // namespace
