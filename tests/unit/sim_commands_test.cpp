// The shared command set from the module's side: data in every format, channels, alarms, digital I/O.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "unit/sim_wire.hpp"

using simtest::network;
using simtest::Wire;

namespace {
// One case: the text of a network line, a command and the expected reply, with the newline and the
// carriage returns left out.
struct Exchange {
    const char* network;
    const char* command;
    const char* reply;
};

// Builds a new network for each case, so neither module state nor simulated time carries over from
// one exchange to the next.
void run_exchanges(const std::vector<Exchange>& cases)
{
    for (const auto& c : cases) {
        auto net = network(std::string(c.network) + "\n");
        Wire w{*net};
        EXPECT_EQ(w.ask(c.command), std::string(c.reply) + "\r") << c.network << " / " << c.command;
    }
}
}  // namespace

TEST(SimCommands, DataInEveryFormat)
{
    // Format 1 is percent of full scale: -7.5 on the ±10 span of range 0x08 gives -075.00. Format
    // 2 is a 16-bit two's complement count with 32767 at full scale: -0.061037 / 10 * 32767 is
    // -200, sent as 65536 - 200 = 0xFF38. Format 3 is ohms. An input above the span reads +9999,
    // or 7FFF in hexadecimal; one below it reads -0000 or 8000.
    run_exchanges({
        {"model=6831 address=1 range=0x0E value=123.45", "#01", ">+123.45"},
        {"model=6831 address=1 range=0x0E value=123.45 format=1", "#01", ">+016.24"},
        {"model=6831 address=1 range=0x0E value=123.45 format=2", "#01", ">14CA"},
        {"model=6832 address=1 range=0x08 value=-0.061037 format=2", "#01", ">FF38"},  // -200
        {"model=6832 address=1 range=0x08 value=7.5", "#01", ">+07.500"},
        {"model=6832 address=1 range=0x08 value=-7.5 format=1", "#01", ">-075.00"},
        {"model=6831 address=1 range=0x04 value=0.5", "#01", ">+0.5000"},
        {"model=6831 address=1 range=0x0F value=1000", "#01", ">+1000.0"},
        {"model=6833 address=1 range=0x20 value=100 format=3", "#01", ">+138.50"},
        {"model=6833 address=1 range=0x2A value=25 format=3", "#01", ">+10.000"},
        {"model=6833 address=1 range=0x20 value=-50", "#01", ">-050.00"},
        {"model=6832 address=1 range=0x08 value=over", "#01", ">+9999"},
        {"model=6832 address=1 range=0x08 value=over format=2", "#01", ">7FFF"},
        {"model=6832 address=1 range=0x08 value=under format=1", "#01", ">-0000"},
        {"model=6832 address=1 range=0x08 value=under format=2", "#01", ">8000"},
        {"model=6832 address=1 range=0x08 value=10.5", "#01", ">+9999"},  // past the span
        {"model=6831 address=1 range=0x0E burnout=on", "#01", ">+9999"},  // open thermocouple
    });
}

TEST(SimCommands, InputsMoveSlowlyWithinTheRange)
{
    // No value= is given, so the module makes up a moving input instead of holding a fixed one.
    auto net = network("model=6832 address=0x0A range=0x08\n");
    Wire w{*net};
    std::string first = w.ask("#0A");
    w.wait(30'000 * sim::kMilli);
    std::string later = w.ask("#0A");
    EXPECT_NE(first, later);
    for (const auto& r : {first, later}) {
        // The start character, a sign, six characters of number and the CR make nine.
        ASSERT_EQ(r.size(), 9u) << r;
        double v = std::atof(r.c_str() + 1);
        EXPECT_GT(v, -10);
        EXPECT_LT(v, 10);
    }
}

TEST(SimCommands, EightChannelsAndTheirEnables)
{
    // Mask 0x0F enables channels 0 to 3. The plain value= sets all eight channels, and value6=
    // then replaces it for channel 6 alone.
    auto net = network("model=6837 address=0x37 range=0x08 mask=0x0F value=1.5 value6=-2\n");
    Wire w{*net};
    EXPECT_EQ(w.ask("$376"), "!370F\r");
    EXPECT_EQ(w.ask("#373"), ">+01.500\r");
    EXPECT_EQ(w.ask("#375"), "?37\r");  // disabled
    EXPECT_EQ(w.ask("#378"), "?37\r");  // no such channel
    // Reading all channels at once ignores the mask: disabled channels 4 to 7 are listed too, and
    // -2 stands seventh because channels count from 0.
    EXPECT_EQ(w.ask("#37"), ">+01.500+01.500+01.500+01.500+01.500+01.500-02.000+01.500\r");
    // 0x5F is 0101 1111, so channels 0 to 4 and 6 are on and 5 and 7 are off. That is why channel
    // 6 can be read below.
    EXPECT_EQ(w.ask("$3755F"), "!37\r");
    EXPECT_EQ(w.ask("$376"), "");  // writing its EEPROM
    w.wait(100 * sim::kMilli);
    EXPECT_EQ(w.ask("$376"), "!375F\r");
    EXPECT_EQ(w.ask("#376"), ">-02.000\r");
    // G is not a hexadecimal digit, so the mask is refused.
    EXPECT_EQ(w.ask("$375G0"), "?37\r");
}

TEST(SimCommands, AlarmModesLimitsAndOutputs)
{
    auto net = network("model=6831 address=0x01 range=0x00 value=10 high=5 low=-5 alarm=momentary\n");
    Wire w{*net};
    sim::Module& m = net->module(0);
    // After the address come one digit of alarm mode (0 off, 1 momentary, 2 latching), two of
    // outputs and two of inputs. The value 10 is above the high limit 5, so bit 1 of the outputs
    // is set: 02.
    EXPECT_EQ(w.ask("@01DI"), "!0110200\r");  // momentary, DO1 (high alarm) on, DI 0
    EXPECT_EQ(w.ask("@01DO01"), "?01\r");     // the outputs belong to the alarm
    // Changes the measured value inside the module, with no command on the wire.
    m.fixed_value[0] = 0;
    EXPECT_EQ(w.ask("@01DI"), "!0110000\r");  // momentary: gone with the cause

    EXPECT_EQ(w.ask("@01EAL"), "!01\r");
    // A mode or limit change is stored in EEPROM and the module is silent meanwhile, so the next
    // command has to wait.
    w.wait(100 * sim::kMilli);
    m.fixed_value[0] = -6;
    EXPECT_EQ(w.ask("@01DI"), "!0120100\r");  // latching, DO0 (low alarm)
    m.fixed_value[0] = 0;
    EXPECT_EQ(w.ask("@01DI"), "!0120100\r");  // held
    // The value is already back at 0, so clearing the latch leaves both outputs off. Clearing
    // stores nothing: the next read is answered at once.
    EXPECT_EQ(w.ask("@01CA"), "!01\r");
    EXPECT_EQ(w.ask("@01DI"), "!0120000\r");

    EXPECT_EQ(w.ask("@01HI+15.000"), "!01\r");
    w.wait(100 * sim::kMilli);
    EXPECT_EQ(w.ask("@01LO-2.5"), "!01\r");
    w.wait(100 * sim::kMilli);
    EXPECT_EQ(w.ask("@01RH"), "!01+15.000\r");
    // The limit was sent as -2.5 but comes back padded to the layout of the data replies.
    EXPECT_EQ(w.ask("@01RL"), "!01-02.500\r");
    EXPECT_EQ(w.ask("@01HI15.000"), "?01\r");  // the sign is part of the field
    EXPECT_EQ(w.ask("@01HI+1.2.3"), "?01\r");

    // With the alarm off the outputs are free again, so the DO command refused earlier is now
    // accepted.
    EXPECT_EQ(w.ask("@01DA"), "!01\r");
    w.wait(100 * sim::kMilli);
    EXPECT_EQ(w.ask("@01DO03"), "!01\r");
    // There are two outputs, so 03 is the largest value and 04 is refused.
    EXPECT_EQ(w.ask("@01DO04"), "?01\r");
    EXPECT_EQ(w.ask("@01DI"), "!0100300\r");
}

TEST(SimCommands, EventCounterCountsTheInput)
{
    auto net = network("model=6832 address=0x0A range=0x08\n");
    Wire w{*net};
    EXPECT_EQ(w.ask("@0ARE"), "!0A00000\r");
    // Three rises fit in ten seconds only if the first comes within two: at t, t + 4 and t + 8.
    w.wait(10'000 * sim::kMilli);  // the input rises every four seconds
    EXPECT_EQ(w.ask("@0ARE"), "!0A00003\r");
    // Only the address and alarm mode are compared, since the input bit changes with the clock.
    EXPECT_EQ(w.ask("@0ADI").substr(0, 4), "!0A0");
    EXPECT_EQ(w.ask("@0ACE"), "!0A\r");
    EXPECT_EQ(w.ask("@0ARE"), "!0A00000\r");
}

TEST(SimCommands, BurnoutAndColdJunction)
{
    auto net =
        network("model=6831 address=0x01 range=0x0E burnout=on\nmodel=6831 address=0x02 range=0x05 burnout=on\n");
    Wire w{*net};
    EXPECT_EQ(w.ask("$01B"), "!011\r");
    EXPECT_EQ(w.ask("$02B"), "!020\r");  // not a thermocouple range
    std::string before = w.ask("$013");
    ASSERT_EQ(before.size(), 8u) << before;
    EXPECT_EQ(before.substr(0, 2), ">+");
    // The offset is a signed hexadecimal count of about 0.0091 degC: 0xA5 is 165, or 1.5 degC, and
    // 0xDC is 220, or 2 degC.
    EXPECT_EQ(w.ask("$019+00A5"), "!01\r");  // +1.5 degC
    w.wait(100 * sim::kMilli);
    std::string after = w.ask("$013");
    EXPECT_NEAR(std::atof(after.c_str() + 1) - std::atof(before.c_str() + 1), 1.5, 0.15);
    EXPECT_EQ(w.ask("$019-00DC"), "!01\r");  // -2 degC
    w.wait(100 * sim::kMilli);
    // Measured against the first reading: a new offset replaces the old one. If they added up, the
    // difference would be -0.5.
    EXPECT_NEAR(std::atof(w.ask("$013").c_str() + 1) - std::atof(before.c_str() + 1), -2, 0.15);
    // The four characters must all be hexadecimal digits, so a 0X prefix is refused.
    EXPECT_EQ(w.ask("$019+0XA5"), "?01\r");
}

TEST(SimCommands, CalibrationKeepsTheModuleSilentForAWhile)
{
    auto net = network("model=6833 address=0x20 calibrate_ms=300\n");
    Wire w{*net};
    EXPECT_EQ(w.ask("$201"), "!20\r");
    // A command sent during calibration is dropped, not answered later.
    EXPECT_EQ(w.ask("$202"), "");
    w.wait(150 * sim::kMilli);
    EXPECT_EQ(w.ask("$202"), "");
    // The two waits together make the 300 ms of calibrate_ms.
    w.wait(150 * sim::kMilli);
    EXPECT_EQ(w.ask("$202"), "!20200600\r");
    EXPECT_EQ(w.ask("$200"), "!20\r");
}

TEST(SimCommands, DigitalModulesDataBytesAndOutputs)
{
    auto net = network(
        "model=6870 address=0x70 do=0x81 di=0x45\n"
        "model=6876 address=0x76\n"
        "model=6871 address=0x71 di=0x8001\n"
        "model=6872 address=0x72 di=0xF0\n"
        "model=6878 address=0x78 do=0x05\n");
    Wire w{*net};
    // The cases share one network and run in order, so each read shows the writes before it. On
    // the 6870, A3 01 sets output 3, 0x81 | 0x08 = 0x89, while 00 55 writes the whole byte. Output
    // numbers past the last one, and values other than 00 and 01, are refused.
    const std::pair<const char*, const char*> cases[] = {
        {"$706", "!814500"}, {"#70A301", ">"},    {"$706", "!894500"}, {"#70A300", ">"},
        {"$706", "!814500"}, {"#700055", ">"},    {"$706", "!554500"}, {"#70A801", "?70"},
        {"#70A302", "?70"},  {"#76A901", ">"},    {"$766", "!020000"},  // output 9: bit 1 of byte 0
        {"#76A001", ">"},    {"$766", "!020100"}, {"$716", "!800100"},  // inputs 15..8, then 7..0
        {"$726", "!F00000"}, {"#72A001", "?72"},                        // inputs only
        {"$786", "!050000"}, {"#78A101", ">"},    {"$786", "!070000"}, {"#78A401", "?78"},
        {"#70", "?70"},      {"@70DI", "?70"},    {"$70B", "?70"},
    };
    for (const auto& [cmd, reply] : cases) EXPECT_EQ(w.ask(cmd), std::string(reply) + "\r") << cmd;
}

TEST(SimCommands, UnsetDigitalInputsWalk)
{
    auto net = network("model=6872 address=0x72\n");
    Wire w{*net};
    std::string a = w.ask("$726");
    // Two simulated seconds are enough for the pattern to change.
    w.wait(2000 * sim::kMilli);
    EXPECT_NE(w.ask("$726"), a);
}

TEST(SimCommands, DigitalSubtypeSurvivesAConfigurationWrite)
{
    // The program writes a digital module's format as the checksum bit alone.
    auto net = network("model=6876 address=0x76 init=on\n");
    Wire w{*net};
    EXPECT_EQ(w.ask("$002"), "!76400604\r");
    // The new format byte 0x40 holds only the checksum bit. The module keeps its own 04 and reads
    // back 44.
    EXPECT_EQ(w.ask("%0076400640"), "!76\r");
    w.wait(100 * sim::kMilli);
    EXPECT_EQ(w.ask("$002"), "!76400644\r");
    // A refusal carries the address the module answers at, 00 in INIT* state, while an accepted
    // write is answered with the configured address.
    EXPECT_EQ(w.ask("%0076410644"), "?00\r");  // a digital module has range 0x40 only
}

TEST(SimCommands, WhatAModelHasNotIsRefused)
{
    // Each command reaches a module that is there, so the answer is a refusal with its address and
    // not silence.
    run_exchanges({
        {"model=6833 address=0x20", "@20DI", "?20"},
        {"model=6833 address=0x20", "$20B", "?20"},
        {"model=6832 address=0x0A", "$0A3", "?0A"},
        {"model=6832 address=0x0A", "#0A1", "?0A"},
        {"model=6831 address=0x01", "$016", "?01"},
        {"model=6870 address=0x70", "$701", "?70"},
        {"model=6831 address=0x01", "$01", "?01"},
    });
}
