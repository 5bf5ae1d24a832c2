/*
 * Runs the data-logger commands against a scripted peer and checks both directions: the exact text
 * sent, and what good, malformed or missing replies leave in the outputs. Plain reads and settings
 * are written as Op rows and handed to check_op. The record, ready-flag and refused-setting tests
 * queue peer.answers themselves and then inspect peer.commands. The peer keeps its commands from
 * one case to the next, so the loops call peer.forget() before queueing a new answer.
 */
#include <gtest/gtest.h>

#include "command_table.hpp"
#include "link/logger_commands.hpp"
#include "model/module_table.hpp"

namespace {

using cmdtest::Op;
using cmdtest::reply;
using cmdtest::silence;
using Commands = std::vector<std::string>;

class LoggerCommands : public cmdtest::CommandTest {};

// Joins the fields into one string so that an Op row can compare a whole configuration at once.
// The order is interval, standalone, storage mode, channel mask, record mode, which is not the
// order on the line.
std::string text_of(const LoggerConfig& c)
{
    return std::to_string(c.interval) + " " + std::to_string(c.standalone) + " " + std::to_string(c.storage_mode) +
           " " + std::to_string(c.channel_mask) + " " + std::to_string(c.record_mode);
}

// Each row holds a call, its command, a good reply, the output text after success and after
// failure, and the bad replies. Outputs start at 7, a value the good replies do not give, so a
// failed read that still wrote something is noticed.
TEST_F(LoggerCommands, ReadsAndTheirBadReplies)
{
    Op ops[] = {
        {"logger_read_run_state",
         [](std::string& o) {
             int s = 7;
             int r = logger_read_run_state(kAddress, s);
             o = std::to_string(s);
             return r;
         },
         "@0AT",
         "!0A1",
         "1",
         "7",
         {"!0G1", "!0A"}},
        {"logger_read_config",
         [](std::string& o) {
             // In F01210258 the mask is F0 = 240, then come three single digits, the middle one
             // being storage mode 2, and 0258 hex is the interval 600. After a failure, the text
             // shows the 7 set here beside the defaults of the other fields.
             LoggerConfig c;
             c.interval = 7;
             int r = logger_read_config(kAddress, c);
             o = text_of(c);
             return r;
         },
         "@0AD",
         "!0AF01210258",
         "600 1 2 240 1",
         "7 0 0 1 0",
         {"!0AF0X210258", "!0AF0121025G", "!0AG01210258", "!0AF012102"}},
        {"logger_read_alarm",
         [](std::string& o) {
             // A limit is a sign, a digit for the decimals and a four-digit hex magnitude: +330D4
             // is 12500 with three decimals, 12.5. The text -40000 must come back as plain 0,
             // since a negative zero would print with its sign and fail the comparison.
             float h = 7, l = 7;
             int r = logger_read_alarm(kAddress, 3, h, l);
             o = std::to_string(h) + " " + std::to_string(l);
             return r;
         },
         "@0AB3",
         "!0A+330D4-40000",
         std::to_string(12.5f) + " " + std::to_string(0.0f),
         std::to_string(7.0f) + " " + std::to_string(7.0f),
         {"!0A*330D4-40000", "!0A+330D4-4000G", "!0A+330D4-400"}},
        {"logger_read_count_n",
         [](std::string& o) {
             std::uint16_t n = 7;
             int r = logger_read_count_n(kAddress, n);
             o = std::to_string(n);
             return r;
         },
         "@0AN",
         "!0A0012",
         "18",
         "7",
         {"!0A00G2", "!0A001"}},
        {"logger_read_count_l",
         [](std::string& o) {
             // The count is unsigned over all four hex digits, so FFFF is 65535 and not -1.
             // Lower-case digits make the reply a bad one.
             std::uint16_t n = 7;
             int r = logger_read_count_l(kAddress, n);
             o = std::to_string(n);
             return r;
         },
         "@0AL",
         "!0AFFFF",
         "65535",
         "7",
         {"!0Afff0"}},
    };
    for (auto& op : ops) {
        op.exact_length = false;  // these replies are not tested for length
        check_op(op);
    }
}

// Only a well-formed 1 counts as ready. A busy module, a malformed reply, a refusal and silence
// all give 0, so the return value alone cannot tell them apart.
TEST_F(LoggerCommands, ReadyAndRunState)
{
    struct Case {
        cmdtest::Answer answer;
        int ready;
    };
    const Case cases[] = {{reply("!0A1"), 1}, {reply("!0A0"), 0}, {reply("!0A"), 0},
                          {reply("!0G1"), 0}, {reply("?0A"), 0},  {silence(), 0}};
    for (const auto& c : cases) {
        peer.forget();
        peer.answers = {c.answer};
        EXPECT_EQ(logger_read_ready(kAddress), c.ready);
        EXPECT_EQ(peer.commands, Commands{"@0AF\r"});
    }
    // Here 0 is a valid answer: the return value reports success and state carries the stopped
    // state, replacing the preset 7.
    int state = 7;
    peer.answers = {reply("!0A0")};
    EXPECT_EQ(logger_read_run_state(kAddress, state), 1);
    EXPECT_EQ(state, 0);
}

TEST_F(LoggerCommands, SettingsAndTheirLimitTexts)
{
    // Builds the row for a command that is only acknowledged: there is no output, so both expected
    // texts are empty, and a wrong address is the bad reply.
    auto ack = [](const char* name, std::function<int()> f, const char* command) {
        Op op{name, [f](std::string&) { return f(); }, command, "!0A", "", "", {"!0G"}};
        op.exact_length = false;
        return op;
    };
    LoggerConfig c;
    c.interval = 600;
    c.standalone = 1;
    c.storage_mode = 2;
    c.channel_mask = 0xF0;
    c.record_mode = 1;
    // In these rows the limits take as many decimals, up to four, as keep the magnitude within
    // FFFF. 12.5 goes as 12500 (30D4) with three, since 125000 would not fit; 7000 goes as 1B58
    // with none; -1.5 as 15000 (3A98) with four. The setter takes the channel last, while the read
    // takes it before the limits.
    const Op ops[] = {
        ack(
            "start", [] { return logger_set_run_state(kAddress, 1); }, "@0AS1"),
        ack(
            "stop", [] { return logger_set_run_state(kAddress, 0); }, "@0AS0"),
        ack(
            "logger_set_config", [c] { return logger_set_config(kAddress, c); }, "@0ACF01210258"),
        ack(
            "limits 12.5 and 0", [] { return logger_set_alarm(kAddress, 12.5f, 0, 3); }, "@0AA3+330D4-40000"),
        ack(
            "limits 7000 and -1.5", [] { return logger_set_alarm(kAddress, 7000, -1.5f, 7); }, "@0AA7+01B58-43A98"),
    };
    for (const auto& op : ops) check_op(op);

    // Values that do not fit their place in the command are refused before anything is sent: 10
    // needs a second digit as storage mode or channel, and 65536 is one more than four hex digits
    // hold.
    LoggerConfig bad = c;
    bad.storage_mode = 10;
    peer.forget();
    EXPECT_EQ(logger_set_config(kAddress, bad), 0);
    EXPECT_EQ(logger_set_alarm(kAddress, 65536, 0, 1), 0);
    EXPECT_EQ(logger_set_alarm(kAddress, 1, 0, 10), 0);
    EXPECT_TRUE(peer.commands.empty());
}

TEST_F(LoggerCommands, RecordsWithAndWithoutTime)
{
    struct Case {
        const char* what;
        cmdtest::Answer answer;
        int channel;
        float value;
        std::int32_t time;
    };
    // After !0A come the channel, a digit for decimals and sign, four hex digits of magnitude and,
    // in the long form, eight of time. In these rows 4 and 5 both mean two decimals, 5 being
    // negative, 8 means four and 0 none. So 3404D2 is channel 3 and 1234 with two decimals, 12.34.
    const Case cases[] = {
        {"17 characters", reply("!0A3404D200000025"), 3, 12.34f, 37},
        {"9 characters", reply("!0A3404D2"), 3, 12.34f, -1},
        {"time all F", reply("!0A7000FFFFFFFFFF"), 7, 255, -1},
        {"negative, two decimals", reply("!0A0504D2"), 0, -12.34f, -1},
        {"four decimals", reply("!0A1830390000000A"), 1, 1.2345f, 10},
    };
    for (const auto& c : cases) {
        peer.forget();
        peer.answers = {c.answer};
        LoggerRecord r;
        // The preset shows that a reply without a time sets -1 instead of leaving the old value in
        // place.
        r.time = 99;
        EXPECT_EQ(logger_read_record(kAddress, 0x0010, r), 1) << c.what;
        EXPECT_EQ(peer.commands, Commands{"@0AR0010\r"}) << c.what;
        EXPECT_EQ(r.channel, c.channel) << c.what;
        EXPECT_FLOAT_EQ(r.value, c.value) << c.what;
        EXPECT_EQ(r.time, c.time) << c.what;
    }
}

TEST_F(LoggerCommands, RecordReadTriesThreeTimes)
{
    LoggerRecord r;
    // Silence and a reply of ten characters each use up one attempt, and the third succeeds. Only
    // 9 and 17 characters are the lengths of a record.
    peer.answers = {silence(), reply("!0A3604D2X"), reply("!0A3604D2")};
    EXPECT_EQ(logger_read_record(kAddress, kLoggerEventBase, r), 1);
    EXPECT_EQ(peer.commands, Commands(3, "@0AR3FFC\r"));
    EXPECT_EQ(r.channel, 3);

    struct Case {
        const char* what;
        cmdtest::Answer answer;
    };
    const Case failures[] = {
        {"no reply", silence()},
        {"refusal", reply("?0A")},
        {"ten characters", reply("!0A3604D2X")},
        {"bad address", reply("!0G3604D2")},
        {"bad magnitude", reply("!0A3604G2")},
        {"bad time", reply("!0A3604D20000002G")},
    };
    for (const auto& f : failures) {
        peer.forget();
        // The fourth answer is good and must stay unused: a read that tried once more would
        // succeed and fail the checks below.
        peer.answers = {f.answer, f.answer, f.answer, reply("!0A3604D2")};
        // Channel 9 stands for the caller's old data, which must survive when all three attempts
        // fail.
        LoggerRecord untouched;
        untouched.channel = 9;
        EXPECT_EQ(logger_read_record(kAddress, 1, untouched), 0) << f.what;
        EXPECT_EQ(peer.commands.size(), 3u) << f.what;
        EXPECT_EQ(untouched.channel, 9) << f.what;
    }
}

}  // namespace
