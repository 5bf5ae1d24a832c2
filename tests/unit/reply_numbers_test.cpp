// Numbers that are not numbers: every reply parser that reads a decimal value takes "nan", "inf",
// values no float holds and a lone sign as a bad reply (CommStatus 3) and stores nothing; the set
// operations send nothing for such a text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "command_table.hpp"
#include "link/alarm_commands.hpp"
#include "link/analog_output_commands.hpp"
#include "link/base_unit_commands.hpp"
#include "link/counter_commands.hpp"
#include "link/display_commands.hpp"
#include "link/general_commands.hpp"
#include "link/strain_gauge_commands.hpp"
#include "model/module_table.hpp"

namespace {

using cmdtest::reply;

// Texts that read as no number, each as a module might send it.
const std::vector<std::string> kNotNumbers = {
    "nan",
    "NaN",
    "inf",
    "-inf",
    "+inf",
    "1e39",
    "-1e39",
    "1e99999",
    "+",
    "-",
    ".",
    "",
    "1" + std::string(40, '0'),
    "-" + std::string(45, '9'),  // more digits than a float holds
};

struct Parser {
    const char* name;
    std::string before, after;                     // the reply around the number
    int width;                                     // the number's field: padded with blanks to it; 0 free length
    int failed;                                    // the result of a bad reply
    std::function<int(std::string& stored)> call;  // stored: what the operation wrote, as text
    std::string untouched;                         // stored when it wrote nothing
};

class ReplyNumbers : public cmdtest::CommandTest {
protected:
    struct Outcome {
        int result;
        int status;
        std::string stored;
    };

    Outcome answer(const Parser& p, const std::string& number)
    {
        std::string field = number;
        if (p.width > 0) field.resize(std::size_t(p.width), ' ');
        peer.forget();
        peer.answers = {reply(p.before + field + p.after)};
        std::string stored;
        const int r = p.call(stored);
        return {r, Link.CommStatus, stored};
    }
};

std::string text_of(double v) { return std::to_string(v); }

// A read of two limits as a parser of the table: both values as text.
std::function<int(std::string&)> two_fields(int (*read)(int, float&, float&))
{
    return [read](std::string& s) {
        float lo = -7, hi = -7;
        const int r = read(0x0A, lo, hi);  // the fixture's address
        s = text_of(lo) + " " + text_of(hi);
        return r;
    };
}

TEST_F(ReplyNumbers, EveryDecimalFieldRefusesWhatIsNoFiniteNumber)
{
    const Parser parsers[] = {
        {"read_analog_input", ">", "", 0, -1,
         [](std::string& s) {
             double v = -7;
             int r = read_analog_input(kAddress, 0, v);
             s = text_of(v);
             return r;
         },
         text_of(-7)},
        {"read_channel_input", ">", "", 0, -1,
         [](std::string& s) {
             double v = -7;
             int r = read_channel_input(kAddress, 0, v, 3);
             s = text_of(v);
             return r;
         },
         text_of(-7)},
        {"slot_read_input", ">", "", 0, -1,
         [](std::string& s) {
             double v = -7;
             int r = slot_read_input(kAddress, 1, 2, v, 0);
             s = text_of(v);
             return r;
         },
         text_of(-7)},
        {"slot_read_cjc", ">", "", 0, -1,
         [](std::string& s) {
             double v = -7;
             int r = slot_read_cjc(kAddress, 1, v);
             s = text_of(v);
             return r;
         },
         text_of(-7)},
        {"read_alarm_limit", "!0A", "", 7, 0,
         [](std::string& s) {
             s = "kept";
             return read_alarm_limit(kAddress, s, LimitSide::high);
         },
         "kept"},
        {"gauge_read_output", "!0A", "", 7, 0,
         [](std::string& s) {
             s = "kept";
             return gauge_read_output(kAddress, s);
         },
         "kept"},
        {"read_module_limits low", "!0A", "+10.000", 7, 0, two_fields(read_module_limits),
         text_of(-7) + " " + text_of(-7)},
        {"read_scaling_range high", "!0A+0.0000", "", 7, 0, two_fields(read_scaling_range),
         text_of(-7) + " " + text_of(-7)},
        {"slot_read_alarm_limit", "!0A", "", 0, 0,
         [](std::string& s) {
             s = "kept";
             return slot_read_alarm_limit(kAddress, 0, 5, 'H', s);
         },
         "kept"},
        {"read_output_value", "!0A", "", 0, 0,
         [](std::string& s) {
             s = "kept";
             return read_output_value(kAddress, s);
         },
         "kept"},
        {"read_output_readback", "!0A", "", 0, 0,
         [](std::string& s) {
             s = "kept";
             return read_output_readback(kAddress, s);
         },
         "kept"},
        {"read_channel_output", "!0A", "", 0, 0,
         [](std::string& s) {
             s = "kept";
             return read_channel_output(kAddress, 2, s);
         },
         "kept"},
    };
    for (const auto& p : parsers) {
        // The table's own check: a plain number goes through.
        const Outcome good = answer(p, "+12.500");
        EXPECT_EQ(good.result, 1) << p.name;
        EXPECT_EQ(good.status, CommOk) << p.name;
        EXPECT_NE(good.stored, p.untouched) << p.name;

        for (const auto& text : kNotNumbers) {
            if (p.width > 0 && int(text.size()) > p.width) continue;  // does not fit the field
            const Outcome o = answer(p, text);
            EXPECT_EQ(o.result, p.failed) << p.name << " '" << text << "'";
            EXPECT_EQ(o.status, CommBadReply) << p.name << " '" << text << "'";
            EXPECT_EQ(o.stored, p.untouched) << p.name << " '" << text << "'";
        }
    }
    // A whole reading takes no hexadecimal float either; an output value of three hex digits is one.
    EXPECT_EQ(answer(parsers[0], "0x1p3").status, CommBadReply);
    // parsers[9] is read_output_value
    EXPECT_EQ(answer(parsers[9], "7FF").result, 1);
    EXPECT_EQ(answer(parsers[9], "fea").result, 1);
}

// The reads that fill a module's record at the search: a limit of "nan" or "inf" leaves its field as
// it was, so that no log or screen ever shows one.
TEST_F(ReplyNumbers, RecordReadsKeepTheirFieldsForNoNumber)
{
    ModuleRecord r{};
    r.high_alarm = 1.5f;
    r.low_alarm = -1.5f;
    r.scaling_limits[3] = 2.5f;
    peer.answers = {reply("!0A00000"), reply("!0Anan    "), reply("!0A-inf   "), reply("!0A1e39   ")};
    gauge_read_record(kAddress, r);
    EXPECT_FLOAT_EQ(r.high_alarm, 1.5f);
    EXPECT_FLOAT_EQ(r.low_alarm, -1.5f);
    EXPECT_FLOAT_EQ(r.scaling_limits[3], 2.5f);

    ModuleRecord d{};
    for (float& f : d.scaling_limits) f = 9.0f;
    peer.forget();
    peer.answers = {reply("!0A1"), reply("!0Anan    +10.000"), reply("!0A+0.0000+1e99  ")};
    display_read_record(kAddress, d);
    EXPECT_EQ(d.scaling_on, 1);
    for (float f : d.scaling_limits) EXPECT_FLOAT_EQ(f, 9.0f);
}

// A value text the user gave that holds no finite number is not sent as 0.
TEST_F(ReplyNumbers, SetOperationsSendNothingForNoNumber)
{
    module_record(kAddress).range_code = 0x08;
    const std::vector<std::pair<const char*, std::function<int(const char*)>>> sets = {
        {"set_alarm_limit", [](const char* t) { return set_alarm_limit(kAddress, t, 0x08, LimitSide::high); }},
        {"set_led_value", [](const char* t) { return set_led_value(kAddress, t); }},
        {"set_display_value", [](const char* t) { return set_display_value(kAddress, t); }},
        {"gauge_set_value", [](const char* t) { return gauge_set_value(kAddress, t, 0x08, kGaugeOutput); }},
    };
    for (const auto& [name, set] : sets) {
        peer.forget();
        peer.answers = {reply("!0A")};
        EXPECT_EQ(set("1.5"), 1) << name;  // the table's own check
        EXPECT_EQ(peer.commands.size(), 1u) << name;
        for (const char* text : {"nan", "inf", "-inf", "1e39", "+", ""}) {
            peer.forget();
            peer.answers = {reply("!0A")};
            EXPECT_EQ(set(text), 0) << name << " '" << text << "'";
            EXPECT_TRUE(peer.commands.empty()) << name << " '" << text << "' sent " << peer.commands.size();
        }
    }
}

}  // namespace
