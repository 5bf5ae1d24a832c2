// The base-unit command set through the real link against the simulated 7800 and its cards.
#include "sim_line_fixture.hpp"

#include <cmath>

#include "base_unit.hpp"
#include "captured_reports.hpp"
#include "link/base_unit_commands.hpp"
#include "link/init_probe.hpp"
#include "model/program_state.hpp"

using namespace simline;
using platform::Nanos;

namespace {
// Exercises the base unit commands end to end: a test opens a network from one settings line,
// calls a command function, and judges it by the return code, Link.CommStatus and the values
// filled in. Where a reply alone would not prove the effect, it looks into the simulated unit
// through unit() or typed_at(). Time is moved by hand, so a command that stores a setting is
// followed by a wait before the next step relies on it. The tests at the end probe a unit at
// address 00 and compare what the probe reports with what the unit holds afterwards.
constexpr Nanos kMs = 1'000'000;
}

namespace {

// open_unit writes the same address as text, so the two must be changed together.
constexpr int kUnit = 0x21;

class BaseUnitSimTest : public SimLineTest {
protected:
    void open(const std::string& text) { open_network(text); }
    template <class M>
    M& typed_at(int address)
    {
        // The cast is to a reference, so a module of another type throws std::bad_cast and ends
        // the test instead of yielding a null pointer.
        return dynamic_cast<M&>(module_at(address));
    }
    // Takes nanoseconds, hence calls such as wait(200 * kMs) for 200 ms on the fixture's clock.
    void wait(Nanos d) { clock.advance(d); }
    // The settings are appended to one line after model and address, so they must be separated by
    // spaces, and an empty string opens a unit with nothing else set.
    void open_unit(const std::string& settings) { open("model=7800 address=0x21 " + settings + "\n"); }
    sim::BaseUnit& unit() { return typed_at<sim::BaseUnit>(kUnit); }
};

TEST_F(BaseUnitSimTest, SearchReadsFillTheRecord)
{
    open_unit(
        "slot0=7837 slot1=7844 slot2=7870 slot3=7833 slot0.mask=0x0F slot3.range=0x23 slot3.format=0x83 "
        "slot1.ch2.range=0x32 slot1.ch2.slew=5 checksum=on");
    // The address goes in as the one to ask and comes back as the one the unit reports. The -1 in
    // the other two shows up if the call leaves them unwritten.
    int address = kUnit, baud = -1, format = -1;
    // The unit was opened with checksum=on, so the link has to use checksums too for as long as
    // this test talks to it.
    const ScopedChecksum checksum(1);
    const ScopedTimeout config_wait(30);
    ASSERT_EQ(base_read_config(address, baud, format), 1) << Link.CommStatus;
    EXPECT_EQ(address, kUnit);
    EXPECT_EQ(baud, 0x06);
    // 0x40 is the checksum bit of the format, here because of checksum=on.
    EXPECT_EQ(format, 0x40);

    ModuleRecord& r = module_record(kUnit);
    const ScopedTimeout slot_wait(140);
    ASSERT_EQ(base_read_slots_into(kUnit, r), 1);
    EXPECT_EQ(r.slot_type[0], kCard7837);
    EXPECT_EQ(r.slot_type[1], kCard7844);
    EXPECT_EQ(r.slot_type[2], kCard7870);
    EXPECT_EQ(r.slot_type[3], kCard7833);
    // slot0 was given a mask but no range, so 0x08 is what the simulated 7837 starts with, while
    // 0x0F below is the mask from the settings.
    EXPECT_EQ(r.slot_range[0], 0x08);
    EXPECT_EQ(r.slot_channel_mask[0], 0x0F);
    EXPECT_EQ(r.slot_range[3], 0x23);
    EXPECT_EQ(r.slot_format[3], 0x83);
    // No mask was set for slot 3: 0x07 is channels 0 to 2, all enabled at the start.
    EXPECT_EQ(r.slot_channel_mask[3], 0x07);
    // An output card has a range for each channel. Channel 0 was left alone and shows the starting
    // 0x31, channel 2 shows the 0x32 asked for.
    EXPECT_EQ(r.ao_range[1][0], 0x31);
    EXPECT_EQ(r.ao_range[1][2], 0x32);
    // The slew code sits above the two lowest bits of the configuration byte, so code 5 reads back
    // as 0x14.
    EXPECT_EQ(r.ao_config[1][2], 5 << 2);
    // For the output card the slot-wide range repeats that of channel 0.
    EXPECT_EQ(r.slot_range[1], r.ao_range[1][0]);
    EXPECT_EQ(r.slot_channel_mask[1], 0x0F);
}

TEST_F(BaseUnitSimTest, EveryCardTypeIsReported)
{
    const char* cards[] = {"7833", "7837", "7838", "7844", "7870", "7871", "7872", "7876", "7878", "7879"};
    // A unit has four slots, so ten cards take three passes: 0 to 3, 4 to 7, then 8 and 9 with two
    // slots set to none.
    for (int first = 0; first < 10; first += 4) {
        std::string settings;
        for (int s = 0; s < 4; ++s)
            settings += "slot" + std::to_string(s) + "=" + (first + s < 10 ? cards[first + s] : "none") + " ";
        SCOPED_TRACE(settings);
        // The framework has run SetUp once already. Running it again gives each pass a fresh line
        // instead of adding a second unit at the same address.
        SetUp();
        open_unit(settings);
        std::uint8_t types[4] = {};
        ASSERT_EQ(base_read_slot_types(kUnit, types), 1);
        for (int s = 0; s < 4; ++s) {
            // The type byte is the last two digits of the card's name read as hexadecimal: "7833"
            // gives 0x33, not 33. An empty slot reports 0.
            const int expected = first + s < 10 ? std::stoi(std::string(cards[first + s]).substr(2), nullptr, 16) : 0;
            EXPECT_EQ(types[s], expected);
        }
    }
}

TEST_F(BaseUnitSimTest, InputReadingsByFormat)
{
    struct Case {
        const char* settings;
        // The format the caller expects in the reply. It is set apart from the card's own format
        // in the settings, so a row can make the two disagree.
        int read_format;
        // 1 is a reading, -2 under range, -3 over range, and -1 a reply that cannot be taken as a
        // reading.
        int result;
        double value;
    };
    // Full scale is 10 here. Format 0x01 gives percent, so -5 reads as -50. Format 0x02 gives
    // counts, so 5 becomes 5 / 10 * 32767 = 16383.5, which std::round takes to 16384.
    const Case cases[] = {
        {"slot0.ch1.value=2.5", 0, 1, 2.5},
        {"slot0.ch1.value=-5 slot0.format=0x01", 1, 1, -50.0},
        {"slot0.ch1.value=over", 0, -3, 0},
        {"slot0.ch1.value=under", 0, -2, 0},
        {"slot0.ch1.value=over slot0.format=0x02", 2, -3, 0},
        {"slot0.ch1.value=under slot0.format=0x02", 2, -2, 0},
        // a reading in one format taken for another is no reading
        {"slot0.ch1.value=over slot0.format=0x02", 0, -1, 0},
        {"slot0.ch1.value=over", 2, -1, 0},
        {"slot0.ch1.value=5 slot0.format=0x02", 2, 1, std::round(5.0 / 10 * 32767)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        SetUp();
        open_unit(std::string("slot0=7837 ") + c.settings);
        double v = -999;
        EXPECT_EQ(slot_read_input(kUnit, 0, 1, v, c.read_format), c.result);
        // The other rows carry 0 as a filler, since there is no reading to compare.
        if (c.result == 1) {
            EXPECT_NEAR(v, c.value, 1e-9);
        }
    }
}

// No value is set, so the simulated inputs move on their own. Twenty readings 3 s apart go through
// channels 0 to 6 by k % 7, and each must lie within the 0 to 1370 of range 0x0F.
TEST_F(BaseUnitSimTest, MovingInputsStayWithinTheRange)
{
    open_unit("slot3=7838 slot3.range=0x0F");
    for (int k = 0; k < 20; ++k) {
        double v = -999;
        ASSERT_EQ(slot_read_input(kUnit, 3, k % 7, v, 0), 1);
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1370.0);
        wait(3'000 * kMs);
    }
}

TEST_F(BaseUnitSimTest, DisabledChannelAndEmptySlotRefuse)
{
    open_unit("slot0=7837 slot0.mask=0x01 slot2=none");
    double v = 0;
    // Mask 0x01 enables channel 0 alone, so channel 1 is refused although the card has it.
    EXPECT_EQ(slot_read_input(kUnit, 0, 1, v, 0), -1);
    EXPECT_EQ(Link.CommStatus, CommBadReply);
    std::uint8_t range = 0, format = 0;
    // Slot 2 is empty. Configuration reads signal a refusal with 0, where input reads use -1, so
    // callers cannot test both in the same way.
    EXPECT_EQ(slot_read_config(kUnit, 2, range, format), 0);
    EXPECT_EQ(Link.CommStatus, CommBadReply);
    EXPECT_EQ(slot_read_input(kUnit, 0, 8, v, 0), -1);  // no channel 8 on the card
}

TEST_F(BaseUnitSimTest, SlotConfigurationAndEnablesAreKept)
{
    // No range or mask is given, so the values read back below must come from the commands and not
    // from the settings line.
    open_unit("slot0=7838");
    const ScopedTimeout timeout(20);
    ASSERT_EQ(slot_set_config(kUnit, 0, 0x0E, 0x81), 1);
    wait(200 * kMs);  // the EEPROM write
    std::uint8_t range = 0, format = 0;
    ASSERT_EQ(slot_read_config(kUnit, 0, range, format), 1);
    EXPECT_EQ(range, 0x0E);
    EXPECT_EQ(format, 0x81);

    // A refused setting returns 0 with CommBadReply: the unit did answer, which tells it from
    // silence.
    EXPECT_EQ(slot_set_config(kUnit, 0, 0x08, 0x00), 0);  // not a range of this card
    EXPECT_EQ(Link.CommStatus, CommBadReply);
    EXPECT_EQ(slot_set_config(kUnit, 0, 0x0E, 0x03), 0);  // ohms only on an RTD card
    wait(200 * kMs);

    // 0x15 is binary 10101, channels 0, 2 and 4. The gaps would expose a mask that was shifted or
    // reversed.
    ASSERT_EQ(slot_set_channel_enable(kUnit, 0, 0x15), 1);
    wait(200 * kMs);
    std::uint8_t mask = 0;
    ASSERT_EQ(slot_read_channel_enable(kUnit, 0, mask), 1);
    EXPECT_EQ(mask, 0x15);
    // Checks the card itself, so that a read command merely echoing the last write would not pass.
    EXPECT_EQ(unit().slots[0].channel_mask, 0x15);

    EXPECT_EQ(slot_calibrate_zero(kUnit, 0), 1);
    // Zero comes before span, with 500 ms between them for the first calibration to finish.
    wait(500 * kMs);
    EXPECT_EQ(slot_calibrate_span(kUnit, 0), 1);
    EXPECT_EQ(unit().slots[0].zero_calibrations, 1);
    EXPECT_EQ(unit().slots[0].span_calibrations, 1);
}

TEST_F(BaseUnitSimTest, ColdJunctionAndItsOffset)
{
    open_unit("slot1=7838 slot2=7837");
    double before = 0, after = 0;
    // Read before the offset is set, because the test judges the change between two readings and
    // not an absolute temperature.
    ASSERT_EQ(slot_read_cjc(kUnit, 1, before), 1);
    EXPECT_GT(before, 20.0);
    EXPECT_LT(before, 30.0);
    const ScopedTimeout timeout(100);
    // The sign is passed apart from the size of the offset. With the tolerance below, a rise of
    // 1.35 to 1.65 degrees is accepted.
    ASSERT_EQ(slot_set_cjc_offset(kUnit, 1, '+', 0xA5), 1);  // 1.5 degC
    wait(200 * kMs);
    ASSERT_EQ(slot_read_cjc(kUnit, 1, after), 1);
    EXPECT_NEAR(after - before, 1.5, 0.15);
    EXPECT_EQ(slot_read_cjc(kUnit, 2, after), -1);  // no cold junction on a voltage card
}

TEST_F(BaseUnitSimTest, OutputCard)
{
    open_unit("slot1=7844");
    const ScopedTimeout timeout(20);
    // Arguments after the slot are channel, range and configuration. 0x10 is slew code 4 shifted
    // up by two bits.
    ASSERT_EQ(slot_set_output_config(kUnit, 1, 2, 0x32, 0x10), 1);
    wait(200 * kMs);
    std::uint8_t range = 0, config = 0;
    ASSERT_EQ(slot_read_output_config(kUnit, 1, 2, range, config), 1);
    EXPECT_EQ(range, 0x32);
    EXPECT_EQ(config, 0x10);
    EXPECT_EQ(slot_set_output_config(kUnit, 1, 2, 0x33, 0x00), 0);  // no such range
    // 0x30 >> 2 is 12, a slew code the card refuses, although range 0x31 by itself is valid.
    EXPECT_EQ(slot_set_output_config(kUnit, 1, 2, 0x31, 0x30), 0);  // slew code 12
    wait(200 * kMs);

    // channel 2 now 0 to 10 V with slew code 4 (0.5 V/s): the value set is read back at once
    ASSERT_EQ(slot_write_output(kUnit, 1, 2, "07.500"), 1);
    std::string text;
    // This returns the value commanded, not the output on its way there: at 0.5 V/s a move of 7.5
    // V takes 15 s, and no time is waited here.
    ASSERT_EQ(slot_read_output(kUnit, 1, 2, text), 1);
    EXPECT_EQ(text, "07.500");
    // A value beyond the range is still accepted with 1 and cut to the limit, whereas text that is
    // no number, as below, returns 0.
    ASSERT_EQ(slot_write_output(kUnit, 1, 2, "25.000"), 1);  // held within the range
    ASSERT_EQ(slot_read_output(kUnit, 1, 2, text), 1);
    EXPECT_EQ(text, "10.000");
    EXPECT_EQ(slot_write_output(kUnit, 1, 2, "abc"), 0);

    // two's complement: a count of 0x7FF is the top of the range
    ASSERT_EQ(slot_set_output_config(kUnit, 1, 0, 0x31, 0x02), 1);
    wait(200 * kMs);
    ASSERT_EQ(slot_write_output(kUnit, 1, 0, "7FF"), 1);
    ASSERT_EQ(slot_read_output(kUnit, 1, 0, text), 1);
    EXPECT_EQ(text, "7FF");
    // The text read back would match even if the count were scaled wrongly, so the target in the
    // card is checked as well: 0x7FF must mean 20.0, the top of range 0x31.
    EXPECT_NEAR(unit().slots[1].outputs[0].target, 20.0, 1e-9);

    // The step is a signed byte in hexadecimal: EC is 236 - 256 = -20. Steps add up, so 01 after
    // it leaves a trim of -19.
    EXPECT_EQ(slot_trim_output_step(kUnit, 1, 3, "EC"), 1);
    EXPECT_EQ(slot_trim_output_step(kUnit, 1, 3, "01"), 1);
    EXPECT_EQ(unit().slots[1].outputs[3].trim, -19);
    EXPECT_EQ(slot_trim_output(kUnit, 1, 3, 0), 1);
    wait(200 * kMs);
    // Between them, this call and the one with 0 must leave one calibration and one stored
    // start-up value on channel 3.
    EXPECT_EQ(slot_trim_output(kUnit, 1, 3, 4), 1);
    EXPECT_EQ(unit().slots[1].outputs[3].calibrations, 1);
    EXPECT_EQ(unit().slots[1].outputs[3].startups_stored, 1);
}

TEST_F(BaseUnitSimTest, DigitalCards)
{
    // In the direction word a set bit is an input and a clear bit an output: 0xFF00 makes bits 8
    // to 15 inputs and bits 0 to 7 outputs.
    open_unit(
        "slot0=7870 slot0.direction=0xFF00 slot0.inputs=0x8100 slot1=7878 slot1.data=0x05 slot2=7876 "
        "slot3=7871 slot3.data=0x1234");
    std::uint16_t direction = 0;
    ASSERT_EQ(slot_read_direction(kUnit, 0, direction), 1);
    EXPECT_EQ(direction, 0xFF00);

    // The selector is 0x10 plus the bit number, so 0x13 is bit 3 and 0x18 bit 8. Writing to an
    // input bit is answered with 1 all the same, so success does not prove a change.
    EXPECT_EQ(slot_write_digital(kUnit, 0, 0x13, 1), 1);  // bit 3, an output
    EXPECT_EQ(slot_write_digital(kUnit, 0, 0x18, 1), 1);  // bit 8, an input: no change
    // Filled with 0xEE so that a byte the read leaves untouched cannot pass for a right answer.
    std::uint8_t bytes[3] = {0xEE, 0xEE, 0xEE};
    ASSERT_EQ(slot_read_digital(kUnit, 0, bytes), 1);
    EXPECT_EQ(bytes[0], 0x81);                             // bits 8-15
    // 0x05 | 0x08 is 0x0D. The write to bit 8 shows nowhere, as the 0x81 above is just the inputs
    // of 0x8100.
    EXPECT_EQ(bytes[1], 0x0D);                             // bits 0-7: 0x05 at start and bit 3
    EXPECT_EQ(slot_write_digital(kUnit, 3, 0x10, 1), -1);  // an input card takes no output

    ASSERT_EQ(slot_read_digital(kUnit, 1, bytes), 1);
    EXPECT_EQ(bytes[0], 0x05);  // relays in the first byte
    ASSERT_EQ(slot_read_digital(kUnit, 3, bytes), 1);
    // The high byte comes first: 0x1234 arrives as 0x12, then 0x34.
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);

    std::uint8_t lock8 = 0xEE;
    std::uint16_t lock16 = 0xEEEE;
    ASSERT_EQ(slot_read_lock_mask(kUnit, 1, lock8), 1);
    EXPECT_EQ(lock8, 0);
    ASSERT_EQ(slot_read_lock_mask16(kUnit, 2, lock16), 1);
    EXPECT_EQ(lock16, 0);
    // The width must suit the card: slot 1 answered the one-byte call above, and slot 2 the
    // two-byte one.
    EXPECT_EQ(slot_read_lock_mask16(kUnit, 1, lock16), 0);   // a relay card has the one-byte form
    EXPECT_EQ(slot_read_direction(kUnit, 2, direction), 0);  // only the 7870 has a direction
}

TEST_F(BaseUnitSimTest, AlarmSettingsRoundTrip)
{
    open_unit("slot0=7837 slot0.ch5.value=1.0 slot2=7876");
    const ScopedTimeout timeout(100);
    // Run after each alarm setting, so that one is stored before the next is sent.
    auto settle = [&] { wait(200 * kMs); };
    ASSERT_EQ(slot_set_alarm_mode(kUnit, 0, 5, 'H', kSlotAlarmLatching), 1);
    settle();
    ASSERT_EQ(slot_enable_alarm(kUnit, 0, 5, 'H', 1), 1);
    settle();
    ASSERT_EQ(slot_set_alarm_limit(kUnit, 0, 5, 'H', "+5.5"), 1);
    settle();
    // Channel characters run on from '0' in ASCII order past '9', so channel 11 is '0' + 11, which
    // is ';'.
    ASSERT_EQ(slot_set_alarm_output(kUnit, 0, 5, 'H', '2', ';'), 1);  // slot 2, channel 11
    settle();
    // The simulated card keeps the same channel as a hexadecimal digit: 11 is 'B'.
    EXPECT_EQ(unit().slots[0].inputs[5].high.out_channel, 'B');

    int mode = -1;
    ASSERT_EQ(slot_read_alarm_mode(kUnit, 0, 5, 'H', mode), 1);
    EXPECT_EQ(mode, kSlotAlarmLatching);
    ASSERT_EQ(slot_read_alarm_mode(kUnit, 0, 5, 'L', mode), 1);
    EXPECT_EQ(mode, kSlotAlarmDisabled);
    std::string limit;
    ASSERT_EQ(slot_read_alarm_limit(kUnit, 0, 5, 'H', limit), 1);
    // Compared as a number, since the unit may write +5.5 with other digits or padding.
    EXPECT_DOUBLE_EQ(std::stod(limit), 5.5);
    char out_slot = 0, out_channel = 0;
    ASSERT_EQ(slot_read_alarm_output(kUnit, 0, 5, 'H', out_slot, out_channel), 1);
    EXPECT_EQ(out_slot, '2');
    EXPECT_EQ(out_channel, ';');
    ASSERT_EQ(slot_read_alarm_output(kUnit, 0, 5, 'L', out_slot, out_channel), 1);
    // '*' in both places means that no output is connected to this alarm.
    EXPECT_EQ(out_slot, '*');
    EXPECT_EQ(out_channel, '*');

    // the connected output is locked while the alarm drives it
    std::uint16_t lock = 0;
    ASSERT_EQ(slot_read_lock_mask16(kUnit, 2, lock), 1);
    // Bit 11 stands for channel 11 of slot 2. The input is 1.0, below the limit of 5.5, so an
    // enabled alarm connected to the output is enough to lock it.
    EXPECT_EQ(lock, 1u << 11);

    EXPECT_EQ(slot_set_alarm_limit(kUnit, 0, 5, 'H', "five"), 0);
    EXPECT_EQ(slot_set_alarm_output(kUnit, 0, 5, 'H', '5', '0'), 0);  // no slot 5
    EXPECT_EQ(slot_read_alarm_mode(kUnit, 0, 8, 'H', mode), 0);       // no channel 8 on the card
}

TEST_F(BaseUnitSimTest, LatchingAlarmHoldsItsOutputUntilCleared)
{
    open_unit(
        "slot0=7837 slot0.ch2.value=7.0 slot0.ch2.high_alarm=latch slot0.ch2.high_limit=5.0 "
        "slot0.ch2.high_output=1.3 slot0.ch2.low_alarm=momentary slot0.ch2.low_limit=-5 slot1=7879");
    std::uint8_t status = 0;
    ASSERT_EQ(slot_read_alarm_status(kUnit, 0, 2, status), 1);
    // 0x10 is the high alarm and 0x01, seen further down, the low one: 7.0 is above the high limit
    // of 5.0.
    EXPECT_EQ(status, 0x10);
    std::uint8_t bytes[3] = {};
    ASSERT_EQ(slot_read_digital(kUnit, 1, bytes), 1);
    // high_output=1.3 names slot 1, channel 3, which is bit 0x08 of the relay byte.
    EXPECT_EQ(bytes[0] & 0x08, 0x08);  // relay 3 driven by the alarm

    unit().slots[0].inputs[2].fixed = 0.0;  // back inside the limits
    ASSERT_EQ(slot_read_alarm_status(kUnit, 0, 2, status), 1);
    EXPECT_EQ(status, 0x10);  // latched
    // Cleared after the input is back at 0.0, inside both limits, so nothing sets the alarm again
    // before the next reads. Clearing also releases the relay.
    ASSERT_EQ(slot_clear_alarm(kUnit, 0, 2, 'H'), 1);
    ASSERT_EQ(slot_read_alarm_status(kUnit, 0, 2, status), 1);
    EXPECT_EQ(status, 0x00);
    ASSERT_EQ(slot_read_digital(kUnit, 1, bytes), 1);
    EXPECT_EQ(bytes[0] & 0x08, 0x00);

    unit().slots[0].inputs[2].fixed = -7.0;  // the momentary low alarm
    ASSERT_EQ(slot_read_alarm_status(kUnit, 0, 2, status), 1);
    EXPECT_EQ(status, 0x01);
    unit().slots[0].inputs[2].fixed = 0.0;
    // No clear is sent here: a momentary alarm ends by itself once the input is back above -5.
    ASSERT_EQ(slot_read_alarm_status(kUnit, 0, 2, status), 1);
    EXPECT_EQ(status, 0x00);
}

TEST_F(BaseUnitSimTest, OwnConfigurationChangesOnlyInInitState)
{
    open_unit("");
    const ScopedTimeout timeout(80);
    // Arguments are the present address, the new address, the rate code and the format. The unit
    // answers at 0x22 from here on, so the later calls use that.
    EXPECT_EQ(base_set_config(kUnit, 0x22, 0x06, 0x00), 1);  // a new address is taken
    wait(200 * kMs);
    int address = 0x22, baud = 0, format = 0;
    ASSERT_EQ(base_read_config(address, baud, format), 1);
    EXPECT_EQ(address, 0x22);
    // This call and the next differ from the stored settings in one value each, so a refusal can
    // be laid to that value alone.
    EXPECT_EQ(base_set_config(0x22, 0x22, 0x06, 0x40), 0);  // the checksum needs INIT*
    EXPECT_EQ(base_set_config(0x22, 0x22, 0x07, 0x00), 0);  // so does the rate
    EXPECT_EQ(Link.CommStatus, CommBadReply);
}

// --- the INIT-state probe against units that answer as real ones do ---

struct ProbeResult {
    // The fields start at -1, which none of the expected results uses, so one left unwritten by
    // the probe is noticed.
    int result = -1, address = -1, baud = -1, format = -1, init = -1;
};

ProbeResult probe()
{
    ProbeResult p;
    const ScopedTimeout probe_wait(30);
    p.result = base_probe_init_state(p.address, p.baud, p.format, p.init);
    return p;
}

// A unit set to address 00 answers there just as one in INIT state does. What tells them apart is
// an attempted checksum change, which is refused outside INIT state, so init must come back 0.
TEST_F(BaseUnitSimTest, ProbeOfAUnitReallyAt00)
{
    open("model=7800 address=0x00\n");
    const ProbeResult p = probe();
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.init, 0);
    EXPECT_EQ(p.address, 0);
    sim::BaseUnit& u = typed_at<sim::BaseUnit>(0);
    // Settles the unit to a moment 1 s ahead, so that a change still being stored would show in
    // the format checked next.
    u.settle(clock.now() + 1'000 * kMs);
    EXPECT_EQ(u.format, 0x00);  // the refused change left it as it was
}

TEST_F(BaseUnitSimTest, ProbeOfAUnitInInitState)
{
    struct Case {
        const char* line;
        int address, format;
    };
    // The first unit reports an address other than 00. The other two really are at 00, one with a
    // checksum configured and one with another rate, so the address alone does not give their
    // state away.
    const Case cases[] = {
        {"model=7800 address=0x12 init=on", 0x12, 0x00},
        {"model=7800 address=0x00 init=on checksum=on", 0x00, 0x40},
        {"model=7800 address=0x00 init=on baud=19200", 0x00, 0x00},  // at 00 without checksum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        open(std::string(c.line) + "\n");
        const ProbeResult p = probe();
        EXPECT_EQ(p.result, 1);
        EXPECT_EQ(p.init, 1);
        EXPECT_EQ(p.address, c.address);
        EXPECT_EQ(p.format, c.format);
        // a checksum switched on to tell is switched off again
        sim::BaseUnit& u = typed_at<sim::BaseUnit>(std::uint8_t(c.address));
        u.settle(clock.now() + 1'000 * kMs);
        // Compared with the stored setting and not with what the probe returned, so a checksum
        // left on by the probe would fail the rows with 0x00.
        EXPECT_EQ(u.format, c.format);
    }
}

TEST_F(BaseUnitSimTest, ProbeOfAUnitAnsweringOnlyWithChecksum)
{
    // The unit ignores a plain command, so the probe has to ask again with a checksum before it
    // gets an answer.
    open("model=7800 address=0x00 checksum=on\n");
    const ProbeResult p = probe();
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.init, 0);
    EXPECT_EQ(p.format, 0x40);
    EXPECT_EQ(Link.UseChecksum, 0);  // it answered with checksum; the caller's flag is back
}

TEST_F(BaseUnitSimTest, ProbeFindsNothingWhereNoUnitAnswers)
{
    // Without INIT state the unit listens at 05 alone, and the probe asks at 00.
    open("model=7800 address=0x05\n");
    EXPECT_EQ(probe().result, 0);
    EXPECT_EQ(Link.CommStatus, CommNoReply);
}

TEST_F(BaseUnitSimTest, ProbeOfAUnitThatGoesSilentInTheMiddle)
{
    // it answers the configuration read and takes the checksum change, then nothing more
    open("model=7800 address=0x00 init=on fault=silent-after:2\n");
    // Must exist before the probe runs, as it takes over the reporter in its constructor and hands
    // it back when the test ends.
    const CapturedReports reports;
    const Nanos start = clock.now();
    const ProbeResult p = probe();
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(Link.CommStatus, CommNoReply);
    // the undo is tried exactly kProbeRepeatTries times, then given up with one report
    std::vector<std::string> sent = {"$002\r", "%00000640\r"};
    // The digits are address, new address, rate code and format, two each: %00000640 switches the
    // checksum on and %00000600 switches it off again.
    sent.insert(sent.end(), std::size_t(kProbeRepeatTries), "%00000600\r");
    EXPECT_EQ(peer.commands, sent);
    EXPECT_EQ(reports.lines, std::vector<std::string>{kNoAnswerReport});
    // bounded: each of the tries costs one time-out and a short pause
    const Nanos one_try =
        wait_deadline(30) - clock.now() + 20 * (Nanos(Program.LoopsPerTick) / 5 + 1) * platform::kPollNanos;
    // The two extra tries allow for the configuration read and the checksum change sent before the
    // undo, and 20 ms more per try leaves some slack.
    EXPECT_LT(clock.now() - start, (kProbeRepeatTries + 2) * (one_try + 20 * kMs));
}

}  // namespace
