// The data-logger commands against the simulated 6838M, through the real line and transaction.
#include <gtest/gtest.h>

#include "link/general_commands.hpp"
#include "link/line.hpp"
#include "link/logger_commands.hpp"
#include "sim_line_fixture.hpp"

namespace {

// Drives the logger commands against a simulated module that really stores settings and samples
// over time, so the tests depend on the order of writes, waits and reads.
class LoggerSim : public simline::SimLineTest {
protected:
    static constexpr int kModule = 0x3A;

    void SetUp() override
    {
        SimLineTest::SetUp();
        // The counts are what the tests rely on: six standard records, read by
        // logger_read_count_n, and two event records, read by logger_read_count_l.
        open_network("model=6838M address=0x3A records=6 events=2\n");
        const ScopedTimeout timeout(20);
    }

    // Takes either count function, as both have the same signature. A failed read is reported as a
    // test failure and gives 0, without ending the test.
    std::uint16_t count(int (*read)(int, std::uint16_t&))
    {
        std::uint16_t n = 0;
        EXPECT_EQ(read(kModule, n), 1);
        return n;
    }

    // The screens poll the ready flag after a write; so does this, a bounded number of times.
    bool wait_ready()
    {
        // At most 50 polls, 20 ms apart, so a module that never gets ready costs about a second of
        // waits plus the reads themselves.
        for (int i = 0; i < 50; ++i) {
            if (logger_read_ready(kModule)) return true;
            wait_ms(20);
        }
        return false;
    }
};

TEST_F(LoggerSim, ConfigurationRoundTripAndTheReadyFlag)
{
    LoggerConfig c;
    ASSERT_EQ(logger_read_config(kModule, c), 1);
    EXPECT_EQ(c.interval, 2);
    EXPECT_EQ(c.storage_mode, 2);
    EXPECT_EQ(c.channel_mask, 0xFF);
    EXPECT_EQ(logger_read_ready(kModule), 1);

    // Interval, storage mode and mask all differ from the values just read, so reading them back
    // proves that they were stored.
    c.interval = 600;
    c.standalone = 1;
    c.storage_mode = 1;
    c.channel_mask = 0x81;
    c.record_mode = 1;
    ASSERT_EQ(logger_set_config(kModule, c), 1);
    EXPECT_EQ(logger_read_ready(kModule), 0);  // storing it
    ASSERT_TRUE(wait_ready());
    LoggerConfig back;
    ASSERT_EQ(logger_read_config(kModule, back), 1);
    EXPECT_EQ(back.interval, 600);
    EXPECT_EQ(back.standalone, 1);
    EXPECT_EQ(back.storage_mode, 1);
    EXPECT_EQ(back.channel_mask, 0x81);
    EXPECT_EQ(back.record_mode, 1);
}

TEST_F(LoggerSim, AlarmLimitsPerChannel)
{
    ASSERT_EQ(logger_set_alarm(kModule, 12.5f, -3.25f, 5), 1);
    ASSERT_TRUE(wait_ready());
    // A second channel gets other limits before the first is read back, which shows that one
    // setting does not overwrite the other. The wait before it lets the module finish storing.
    ASSERT_EQ(logger_set_alarm(kModule, 7000, 0, 6), 1);
    ASSERT_TRUE(wait_ready());
    float high = 0, low = 0;
    ASSERT_EQ(logger_read_alarm(kModule, 5, high, low), 1);
    EXPECT_FLOAT_EQ(high, 12.5f);
    EXPECT_FLOAT_EQ(low, -3.25f);
    ASSERT_EQ(logger_read_alarm(kModule, 6, high, low), 1);
    EXPECT_FLOAT_EQ(high, 7000);
    EXPECT_FLOAT_EQ(low, 0);
    EXPECT_EQ(logger_read_alarm(kModule, 8, high, low), 0);  // eight channels
    EXPECT_EQ(Link.CommStatus, CommBadReply);
}

TEST_F(LoggerSim, RecordsOfBothAreasInMixedMode)
{
    EXPECT_EQ(count(logger_read_count_n), 6);
    EXPECT_EQ(count(logger_read_count_l), 2);
    LoggerRecord r;
    ASSERT_EQ(logger_read_record(kModule, 0, r), 1);
    EXPECT_EQ(r.time, -1);
    EXPECT_EQ(r.channel, 0);
    // Event records are addressed from kLoggerEventBase, so this is the second of the two. Unlike
    // the standard record above, it carries a time.
    ASSERT_EQ(logger_read_record(kModule, kLoggerEventBase + 1, r), 1);
    EXPECT_GE(r.channel, 4);
    EXPECT_EQ(r.time, 74);
    EXPECT_GT(r.value, 0);

    // Clears the commands sent so far, so that the count of three below belongs to this read
    // alone.
    peer.forget();
    EXPECT_EQ(logger_read_record(kModule, 6, r), 0);  // past the standard records: refused each time
    EXPECT_EQ(peer.commands.size(), 3u);
    EXPECT_EQ(Link.CommStatus, CommBadReply);
}

TEST_F(LoggerSim, LoggingFillsTheMemoryWhileItRuns)
{
    LoggerConfig c;
    c.interval = 2;
    c.storage_mode = 0;
    c.channel_mask = 0x03;
    ASSERT_EQ(logger_set_config(kModule, c), 1);  // a new layout starts empty
    ASSERT_TRUE(wait_ready());
    EXPECT_EQ(count(logger_read_count_n), 0);

    ASSERT_EQ(logger_set_run_state(kModule, 1), 1);
    int state = 0;
    ASSERT_EQ(logger_read_run_state(kModule, state), 1);
    EXPECT_EQ(state, 1);
    // Five samples of the two channels in mask 0x03 make the 10 records expected next.
    wait_ms(9'000);  // samples at 0, 2, 4, 6 and 8 s
    EXPECT_EQ(count(logger_read_count_n), 10);
    ASSERT_EQ(logger_set_run_state(kModule, 0), 1);
    // Another 10 s would bring about five more samples if logging went on; the unchanged count
    // shows that the stop took effect.
    wait_ms(10'000);
    EXPECT_EQ(count(logger_read_count_n), 10);
    EXPECT_EQ(count(logger_read_count_l), 0);

    LoggerRecord r;
    // Both channels are stored at each sample in turn, so index 9 is the second entry of the fifth
    // sample, channel 1.
    ASSERT_EQ(logger_read_record(kModule, 9, r), 1);
    EXPECT_EQ(r.channel, 1);
    EXPECT_EQ(r.time, -1);
}

TEST_F(LoggerSim, ItsEightChannelInputsStillAnswer)
{
    double v = 0;
    // Only a positive value is asked for, so the test does not depend on the exact simulated
    // input.
    ASSERT_EQ(read_channel_input(kModule, 0, v, 3), 1);
    EXPECT_GT(v, 0);
}

}  // namespace
