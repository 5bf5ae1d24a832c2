#include <gtest/gtest.h>

#include "command_table.hpp"
#include "link/display_commands.hpp"
#include "link/line.hpp"
#include "model/module_table.hpp"

namespace {

using cmdtest::Op;
using cmdtest::reply;
using cmdtest::silence;

class DisplayCommands : public cmdtest::CommandTest {
protected:
    static constexpr int kModule = 0x05;

    std::vector<std::string> sent(std::function<int()> f, int expected_result, const char* answer = "!05")
    {
        peer.forget();
        peer.answers = {reply(answer)};
        EXPECT_EQ(f(), expected_result);
        return peer.commands;
    }
};

using Commands = std::vector<std::string>;

TEST_F(DisplayCommands, ScalingEnableReadTakesOnlyZeroOrOne)
{
    const Op op{"read_scaling_enable",
                [](std::string& o) {
                    int f = 7;
                    int r = read_scaling_enable(kAddress, f);
                    o = std::to_string(f);
                    return r;
                },
                "$0AB",
                "!0A1",
                "1",
                "7",
                {"!0A2", "!0AX", "!0G1"}};
    check_op(op);
}

TEST_F(DisplayCommands, SettingsTakeOnlyTheShortAcknowledgement)
{
    auto ack = [](const char* name, std::function<int()> f, const char* command) {
        return Op{name, [f](std::string&) { return f(); }, command, "!0A", "", "", {"!0G"}};
    };
    module_record(kAddress).range_code = 0x08;
    const Op ops[] = {
        ack(
            "set_scaling_enable on", [] { return set_scaling_enable(kAddress, 1); }, "$0AA1"),
        ack(
            "set_scaling_enable off", [] { return set_scaling_enable(kAddress, 0); }, "$0AA0"),
        ack(
            "set_display_mode", [] { return set_display_mode(kAddress, 2); }, "$0A82"),
        ack(
            "set_module_limits", [] { return set_module_limits(kAddress, 0, 10); }, "$0A6+00.000+10.000"),
        ack(
            "set_scaling_range", [] { return set_scaling_range(kAddress, 0, 100); }, "$0A7+000.00+100.00"),
        ack(
            "set_display_value", [] { return set_display_value(kAddress, "12.5"); }, "$0A9+12.500"),
    };
    for (const auto& op : ops) check_op(op);
}

TEST_F(DisplayCommands, ModuleLimitsFollowTheRangeOfTheTableRecord)
{
    ModuleRecord& r = module_record(kModule);
    r.range_code = 0x08;
    EXPECT_EQ(sent([] { return set_module_limits(kModule, 0, 10); }, 1), Commands{"$056+00.000+10.000\r"});
    r.range_code = 0x0B;
    EXPECT_EQ(sent([] { return set_module_limits(kModule, -250.5f, 500); }, 1), Commands{"$056-250.50+500.00\r"});
    r.range_code = 0x0A;
    EXPECT_EQ(sent([] { return set_module_limits(kModule, -1, 0.25f); }, 1), Commands{"$056-1.0000+0.2500\r"});
    r.range_code = 0x0D;
    EXPECT_EQ(sent([] { return set_module_limits(kModule, 4, 20); }, 1), Commands{"$056+04.000+20.000\r"});
    r.range_code = 0x08;
    EXPECT_EQ(sent([] { return set_module_limits(kModule, 2.3f, 9.99f); }, 1), Commands{"$056+02.300+09.990\r"});

    // Beyond the range's largest magnitude, or a range the module does not offer: nothing is sent.
    r.range_code = 0x09;
    EXPECT_TRUE(sent([] { return set_module_limits(kModule, 0, 12); }, -1).empty());
    EXPECT_TRUE(sent([] { return set_module_limits(kModule, -5.01f, 5); }, -1).empty());
    r.range_code = 0x0C;
    EXPECT_TRUE(sent([] { return set_module_limits(kModule, -151, 0); }, -1).empty());
    r.range_code = 0x07;
    EXPECT_TRUE(sent([] { return set_module_limits(kModule, 0, 1); }, -1).empty());
}

TEST_F(DisplayCommands, ScalingRangeAndDisplayValueTakeTheirDigitsFromTheMagnitude)
{
    struct Case {
        float low, high;
        const char* command;
    };
    const Case cases[] = {
        {0, 100, "$057+000.00+100.00\r"},       {-5, 5, "$057-5.0000+5.0000\r"},
        {0, 19999, "$057+00000.+19999.\r"},     {-19999, 12, "$057-19999.+00012.\r"},
        {-0.5f, 0.75f, "$057-0.5000+0.7500\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sent([&] { return set_scaling_range(kModule, c.low, c.high); }, 1), Commands{c.command}) << c.high;
    EXPECT_TRUE(sent([] { return set_scaling_range(kModule, 0, 20000); }, 0).empty());
    EXPECT_TRUE(sent([] { return set_scaling_range(kModule, -20000, 0); }, 0).empty());

    EXPECT_EQ(sent([] { return set_display_value(kModule, "12.5"); }, 1), Commands{"$059+12.500\r"});
    EXPECT_EQ(sent([] { return set_display_value(kModule, "-3"); }, 1), Commands{"$059-3.0000\r"});
    EXPECT_EQ(sent([] { return set_display_value(kModule, "19999"); }, 1), Commands{"$059+19999.\r"});
    EXPECT_TRUE(sent([] { return set_display_value(kModule, "20000"); }, 0).empty());
    EXPECT_TRUE(sent([] { return set_display_value(kModule, "-20000"); }, 0).empty());
}

TEST_F(DisplayCommands, LimitReadsTakeTwoFieldsWithTheirOwnTimeout)
{
    struct Case {
        const char* what;
        std::function<int(float&, float&)> f;
        const char* command;
    };
    const Case reads[] = {
        {"read_scaling_range", [](float& a, float& b) { return read_scaling_range(kModule, a, b); }, "$055\r"},
        {"read_module_limits", [](float& a, float& b) { return read_module_limits(kModule, a, b); }, "$053\r"},
    };
    struct Reply {
        cmdtest::Answer answer;
        int result;
        int status;
        float low, high;
    };
    const Reply replies[] = {
        {reply("!05+000.00+100.00"), 1, 0, 0, 100},
        {reply("!05-5.0000+5.0000"), 1, 0, -5, 5},
        {reply("!05+000.00+100.00XY"), 1, 0, 0, 100},  // no length check beyond the two fields
        {reply("?05"), -1, 3, 7, 7},
        {silence(), -1, 1, 7, 7},
        {reply("!05+000.00+100"), 0, 3, 7, 7},  // the second field is cut short
        {reply("!05+ABC.DE+100.00"), 0, 3, 7, 7},
        {reply("!05+1e3080+100.00"), 0, 3, 7, 7},  // beyond any float
        {reply("!0G+000.00+100.00"), 0, 3, 7, 7},
    };
    for (const auto& read : reads) {
        for (const auto& rep : replies) {
            peer.forget();
            peer.answers = {rep.answer};
            const ScopedTimeout callers(3);
            float low = 7, high = 7;
            EXPECT_EQ(read.f(low, high), rep.result) << read.what;
            EXPECT_EQ(Link.CommStatus, rep.status) << read.what;
            if (rep.answer.empty()) {
                EXPECT_EQ(clock.now() - peer.command_end.at(0), wait_length(5)) << read.what;
            }
            EXPECT_EQ(Link.TimeoutCount, 3) << read.what;  // its own count for its transaction only
            EXPECT_EQ(peer.commands, Commands{read.command}) << read.what;
            EXPECT_FLOAT_EQ(low, rep.low) << read.what;
            EXPECT_FLOAT_EQ(high, rep.high) << read.what;
        }
    }
}

TEST_F(DisplayCommands, ModuleAnsweringAt00GetsItsCommandsThere)
{
    ModuleRecord& r = module_record(0x23);
    r.answers_at_00 = 1;
    r.range_code = 0x08;
    peer.answers = {reply("!00")};
    EXPECT_EQ(set_module_limits(0x23, 0, 10), 1);
    EXPECT_EQ(peer.commands, Commands{"$006+00.000+10.000\r"});
}

TEST_F(DisplayCommands, RecordGetsScalingFlagAndTheFourLimits)
{
    ModuleRecord& r = module_record(kModule);
    r.scaling_limits[1] = 42;
    peer.answers = {reply("!051"), reply("!05+00.000+10.000"), reply("?05")};
    display_read_record(kModule, r);
    EXPECT_EQ(peer.commands, (Commands{"$05B\r", "$053\r", "$055\r"}));
    EXPECT_EQ(r.scaling_on, 1);
    EXPECT_FLOAT_EQ(r.scaling_limits[0], 0);
    EXPECT_FLOAT_EQ(r.scaling_limits[2], 10);
    EXPECT_FLOAT_EQ(r.scaling_limits[1], 42);  // the refused read leaves its elements
}

}  // namespace
