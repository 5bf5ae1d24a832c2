// The one bounded repeat: tries, pauses, Esc, and the report when the tries run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/no_answer_box.hpp"
#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "screen/screen_fixture.hpp"

namespace {

using screen_test::ScreenFixture;

// Drives repeat_until_answer with lambdas that play a module answering or staying silent, and
// checks the result, the number of tries, the simulated time and the reports. The constructor
// installs a reporter that stores both report lines joined by '/', and the tests read that list
// afterwards. The last two tests replace this reporter, one with the message box and one with
// none.
class RepeatTest : public ::testing::Test, public ScreenFixture {
protected:
    RepeatTest()
    {
        Program.LoopsPerTick = 6000;
        set_no_answer_reporter(
            [this](const char* l1, const char* l2, ReportPlace) { reports.push_back(std::string(l1) + "/" + l2); });
    }
    // The installed lambda holds this, so it must go before the fixture does, or a later repeat
    // would write into a destroyed vector.
    ~RepeatTest() override { set_no_answer_reporter(nullptr); }

    std::vector<std::string> reports;
};

TEST_F(RepeatTest, StopsAtTheFirstAnswer)
{
    int calls = 0;
    // The plan gives tries, then pause. The third call answers, so only two pauses pass: 2 * 20 *
    // (6000 / 5) = 48000 polls.
    EXPECT_EQ(repeat_until_answer({5, 20}, [&] { return ++calls == 3; }), RepeatResult::accepted);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(reports.empty());
    // Two pauses of 20 units of LoopsPerTick / 5 polls.
    EXPECT_EQ(clock.now(), 2 * 20 * 1200 * platform::kPollNanos);
}

TEST_F(RepeatTest, GivesUpAfterItsTriesAndReports)
{
    int calls = 0;
    EXPECT_EQ(repeat_until_answer({4, 0},
                                  [&] {
                                      ++calls;
                                      return false;
                                  }),
              RepeatResult::exhausted);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(reports, (std::vector<std::string>{"Module does not answer/Press any key to continue"}));
}

TEST_F(RepeatTest, ScreenOwnFailureTextAndSilentCallers)
{
    RepeatPlan plan{2, 0, "Configuration failure", "Press any key to continue"};
    EXPECT_EQ(repeat_until_answer(plan, [] { return false; }), RepeatResult::exhausted);
    // A null first line silences the report but not the result, so the list below still holds the
    // first call's entry alone.
    plan.fail_line1 = nullptr;
    EXPECT_EQ(repeat_until_answer(plan, [] { return false; }), RepeatResult::exhausted);
    EXPECT_EQ(reports, (std::vector<std::string>{"Configuration failure/Press any key to continue"}));
}

TEST_F(RepeatTest, EscAbandonsOtherKeysDoNot)
{
    int calls = 0;
    keys.push('a');
    keys.push(key::Down);
    EXPECT_EQ(repeat_until_answer({3, 1},
                                  [&] {
                                      ++calls;
                                      return false;
                                  }),
              RepeatResult::exhausted);
    EXPECT_EQ(calls, 3);
    // The pauses read both keys and dropped them.
    EXPECT_EQ(keys.remaining(), 0u);

    calls = 0;
    reports.clear();
    keys.push_at(clock.now() + 1, key::Esc);  // pressed during the first attempt's wait
    EXPECT_EQ(repeat_until_answer({50, 10},
                                  [&] {
                                      ++calls;
                                      // Moves the clock past the Esc due at now + 1, so the key is
                                      // already waiting when the first pause looks and 49 tries
                                      // stay unused.
                                      clock.advance(1000);
                                      return false;
                                  }),
              RepeatResult::abandoned);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(reports.empty());
}

TEST_F(RepeatTest, ScreenModeReportsInAMessageBox)
{
    install_no_answer_box();
    // Queued beforehand because the box waits for a key; none remaining at the end shows that it
    // did wait.
    press(key::Enter);
    EXPECT_EQ(repeat_until_answer({1, 0}, [] { return false; }), RepeatResult::exhausted);
    const auto& f = last_frame();
    expect_text(f, 22, 12, "Module does not answer");
    expect_text(f, 22, 14, "Press any key to continue");
    EXPECT_EQ(keys.remaining(), 0u);
}

// With no reporter installed (a caller below the screen) the report is still told, on standard error.
TEST_F(RepeatTest, WithoutAReporterTheReportGoesToStandardError)
{
    set_no_answer_reporter(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(repeat_until_answer({1, 0}, [] { return false; }), RepeatResult::exhausted);
    // Only the first report line is written here; the prompt to press a key is left out.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tavo-util: Module does not answer\n");
    EXPECT_EQ(screen_text().find(kNoAnswerLine1), std::string::npos);  // nothing drawn
}

}  // namespace
