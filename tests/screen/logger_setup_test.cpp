// The 6838M's memory setup against the simulated logger: the configuration page and its interval
// refusal, the alarm channels each storage mode offers, start and stop with their date texts; the
// exact commands on the wire and what the simulated logger holds afterwards.
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "platform/clock.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/logger/logger_setup.hpp"

namespace {

using Commands = std::vector<std::string>;

constexpr int kLogger = 0x38;

class LoggerSetupTest : public setup_test::SetupTest {
protected:
    ~LoggerSetupTest() override { setup_test::forget_screen_memory(); }

    void logger(const std::string& settings = "")
    {
        choose("model=6838M address=0x38 " + settings + "\n", kLogger);
        take_commands();
    }

    // Keys pressed a minute on: the ready polls after a write take no type-ahead.
    void press_later(std::initializer_list<int> codes)
    {
        const platform::Nanos at = platform::clock().now() + 60'000'000'000LL;
        for (int k : codes) keys.push_at(at, k);
    }

    // What the simulated logger answers to a command body, straight from the module.
    std::string ask(const std::string& body)
    {
        return module_at(kLogger).handle('@', body, clock.now()).value_or("none");
    }

    // The commands of one kind (their first letter after the address) in the order sent.
    static Commands of_kind(const Commands& sent, char kind)
    {
        Commands out;
        for (const auto& c : sent)
            if (c.size() > 3 && c[0] == '@' && c[3] == kind) out.push_back(c);
        return out;
    }
};

// The standard 24-character date and time, as the start and stop lines show it.
std::string date_text(std::time_t t)
{
    char text[32];
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", std::localtime(&t));
    return text;
}

TEST_F(LoggerSetupTest, ScreenAndMenuAsDrawn)
{
    logger();
    press({key::Right, key::Esc});
    EXPECT_EQ(memory_setup_program(session.address), 0);
    expect_text(25, 1, "TAVO-6838 Memory Setup Program");
    expect_colours(25, 54, 1, 14, 3);
    expect_text(1, 2, std::string(80, '\xC4'));
    expect_text(1, 4, std::string(80, '\xC4'));
    expect_colours(1, 80, 2, 6, 3);
    expect_text(1, 22, "Current:");
    expect_text(1, 23, "Start  :");
    expect_text(40, 23, "Stop   :");
    expect_text(10, 23, std::string(30, ' '));
    expect_text(50, 23, std::string(30, ' '));
    expect_text(2, 3, "Configuration setting");
    expect_text(25, 3, "Alarm setting");
    expect_text(42, 3, "Operation setting");
    expect_text(63, 3, "Data Reading");
    // Right moved the highlight to the second entry.
    expect_colours(2, 22, 3, 15, 3);
    expect_colours(25, 37, 3, 15, 4);
    expect_text(2, 6, "\xC9");
    expect_colours(3, 78, 7, 15, 1);
    EXPECT_EQ(of_kind(take_commands(), 'D'), Commands{"@38D"});
}

TEST_F(LoggerSetupTest, MenuWrapsBothWaysAndKeepsItsPlaceBetweenRuns)
{
    logger();
    press({key::Left, key::Esc});
    memory_setup_program(session.address);
    expect_colours(63, 74, 3, 15, 4);
    press({key::Right, key::Right, key::Esc});
    memory_setup_program(session.address);
    expect_colours(25, 37, 3, 15, 4);
    expect_colours(63, 74, 3, 15, 3);
}

TEST_F(LoggerSetupTest, IntervalOutsideTwoTo65535IsRefusedAndKept)
{
    for (const char* typed : {"1", "65536", "0"}) {
        SCOPED_TRACE(typed);
        logger("interval=7");
        press({key::Enter});
        type(typed);
        press({key::Enter, ' ', key::Esc, 'n', key::Esc});
        memory_setup_program(session.address);
        const auto* refused = frame_with(22, 17, "Inputed value is wrong,");
        ASSERT_NE(refused, nullptr);
        expect_text(*refused, 22, 19, "Press any key to continue");
        // The write step still shows the interval read from the module.
        const auto* confirm = frame_with(12, 17, "Write setting to EEPROM of the module (Y/N)?");
        ASSERT_NE(confirm, nullptr);
        expect_text(*confirm, 34, 10, "    7  sec   ");
        EXPECT_TRUE(of_kind(take_commands(), 'C').empty());
        EXPECT_EQ(ask("D"),
                  "!38FF020"
                  "0007");
        setup_test::forget_screen_memory();
    }
}

TEST_F(LoggerSetupTest, EveryItemEditedThenWrittenAndHeldByTheLogger)
{
    logger();
    // Interval 10; standalone Yes; storage Up from mixed to event; channels 7 and 6 off; record Cycle;
    // back round to the interval, Esc; the write step, y; the success box.
    press({key::Enter, '1', '0', key::Enter, key::Enter, key::Down, key::Enter, key::Enter, key::Up, key::Enter,
           key::Space, key::Space, key::Enter, key::Enter, key::Down, key::Enter, key::Esc, 'y'});
    press_later({' ', key::Esc});
    memory_setup_program(session.address);

    // The channel cursor after two toggles: channel 5, highlighted; 7 and 6 now disabled.
    const auto* channels = frame_with(4, 14, "Channel setting  :");
    ASSERT_NE(channels, nullptr);
    const auto* confirm = frame_with(12, 17, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_NE(confirm, nullptr);
    expect_text(*confirm, 34, 10, "   10  sec   ");
    expect_text(*confirm, 31, 11, "Yes");
    expect_text(*confirm, 31, 12, "Event mode   ");
    expect_text(*confirm, 31, 13, "00111111");
    expect_text(*confirm, 31, 14, "Cycle ");
    expect_text(*confirm, 12, 12, "Data logging mode:");
    expect_colours(*confirm, 34, 46, 10, 15, 1);

    const Commands sent = take_commands();
    EXPECT_EQ(of_kind(sent, 'C'), Commands{"@38C3F111000A"});
    // Ready again by the end of the wait: one poll.
    EXPECT_EQ(of_kind(sent, 'F'), Commands{"@38F"});
    EXPECT_TRUE(frame_with(22, 17, "Configuration is successful"));
    EXPECT_EQ(ask("D"), "!383F111000A");
}

TEST_F(LoggerSetupTest, LoggerSilentAfterTheWriteEndsInFailureAfterBoundedPolls)
{
    logger();
    // A fresh network counts its answers from here: the menu's read, the page's read and the write,
    // then nothing.
    use_network("model=6838M address=0x38\n");
    module_at(kLogger).faults.silent_after = 3;
    press({key::Enter, '9', key::Enter, key::Esc, 'y'});
    press_later({' ', key::Esc});
    const platform::Nanos start = clock.now();
    memory_setup_program(session.address);
    const Commands sent = take_commands();
    EXPECT_EQ(of_kind(sent, 'C'), Commands{"@38CFF0200009"});
    EXPECT_EQ(of_kind(sent, 'F').size(), 25u);
    // The write itself had arrived.
    EXPECT_EQ(ask("D"), "!38FF0200009");
    EXPECT_TRUE(frame_with(22, 17, "Configuration failure"));
    EXPECT_LT(clock.now() - start, 120'000'000'000LL);
}

TEST_F(LoggerSetupTest, ChannelCursorWrapsAndUpDropsTheWorkingMask)
{
    logger("channels=0x0F");
    // To the channels; Left from channel 7 wraps to channel 0, Space disables it, Up leaves unstored.
    press({key::Enter, key::Enter, key::Right, key::Right, key::Left, key::Space, key::Up, key::Esc, 'n', key::Esc});
    memory_setup_program(session.address);
    const auto* toggled = frame_with(75, 14, "D");
    ASSERT_NE(toggled, nullptr);
    // The cursor moved on, wrapping to channel 7.
    expect_colours(*toggled, 26, 26, 14, 15, 4);
    expect_colours(*toggled, 75, 75, 14, 15, 1);
    const auto* confirm = frame_with(12, 17, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_NE(confirm, nullptr);
    expect_text(*confirm, 31, 13, "00001111");
    EXPECT_TRUE(of_kind(take_commands(), 'C').empty());
}

TEST_F(LoggerSetupTest, AlarmChannelsFollowTheStorageMode)
{
    const struct {
        int storage;
        const char* first_line;
        Commands moves;  // the limit reads of Up, Down, Down after the eight lines
    } cases[] = {
        {1, "Channel 0 High Alarm=", {"@38B0", "@38B7", "@38B7", "@38B0", "@38B0", "@38B1"}},
        {2, "Channel 4 High Alarm=", {"@38B4", "@38B7", "@38B7", "@38B4", "@38B4", "@38B5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storage);
        logger("storage=" + std::to_string(c.storage));
        press({key::Right, key::Enter, key::Up, key::Down, key::Down, key::Esc, key::Esc});
        memory_setup_program(session.address);
        const Commands reads = of_kind(take_commands(), 'B');
        ASSERT_EQ(reads.size(), 14u);
        const Commands all{"@38B0", "@38B1", "@38B2", "@38B3", "@38B4", "@38B5", "@38B6", "@38B7"};
        EXPECT_EQ(Commands(reads.begin(), reads.begin() + 8), all);
        EXPECT_EQ(Commands(reads.begin() + 8, reads.end()), c.moves);
        const auto* page = frame_with(20, 10, " Memory alarm setting :");
        ASSERT_NE(page, nullptr);
        expect_colours(*page, 20, 42, 10, 2, 7);
        setup_test::forget_screen_memory();
    }
    // Standard storage: two beeps, no page, no reads.
    logger("storage=0");
    backend.frames.clear();
    press({key::Right, key::Enter, key::Esc});
    memory_setup_program(session.address);
    EXPECT_EQ(backend.bells, 2);
    EXPECT_TRUE(of_kind(take_commands(), 'B').empty());
    EXPECT_EQ(frame_with(20, 10, " Memory alarm setting :"), nullptr);
}

TEST_F(LoggerSetupTest, AlarmLimitsWrittenReadBackAndShownOnTheLine)
{
    logger("storage=1");
    // Channel 0: high 123.5, low -7.25, Esc at the high one; y.
    press({key::Right, key::Enter, key::Enter, '1', '2', '3', '.', '5', key::Enter, '-', '7', '.', '2', '5', key::Enter,
           key::Esc, 'y'});
    press_later({' ', key::Esc, key::Esc});
    memory_setup_program(session.address);
    const Commands sent = take_commands();
    EXPECT_EQ(of_kind(sent, 'A'), Commands{"@38A0+2303E-31C52"});
    EXPECT_FALSE(of_kind(sent, 'F').empty());
    EXPECT_EQ(ask("B0"), "!38+2303E-31C52");
    const auto* editor = frame_with(20, 10, "Alarm channel :0");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(frame_with(22, 17, "Configuration is successful"));
    // The line drawn again after the write reads the new limits.
    const auto* line = frame_with(5, 12, "Channel 0 High Alarm= 123.5000, Low Alarm = -7.2500");
    ASSERT_NE(line, nullptr);
    expect_text(*line, 5, 12, "Channel 0 High Alarm= 123.5000, Low Alarm = -7.2500" + std::string(8, ' '));
}

TEST_F(LoggerSetupTest, AlarmAnsweredNoSendsNothing)
{
    logger("storage=1");
    const std::string before = ask("B3");
    press({key::Right, key::Enter, key::Down, key::Down, key::Down, key::Enter, '9', key::Enter, key::Esc, 'n',
           key::Esc, key::Esc});
    memory_setup_program(session.address);
    EXPECT_TRUE(of_kind(take_commands(), 'A').empty());
    EXPECT_EQ(ask("B3"), before);
}

TEST_F(LoggerSetupTest, StartThenStopWithTheirDatesAndTheLoggersState)
{
    logger();
    const std::time_t t0 = std::time(nullptr);
    // Operation setting: Enter on the mode, Down to START, Enter; the result; Enter again, START kept
    // (nothing sent); Enter, Up to STOP, Enter; the result; Esc, Esc.
    press({key::Right, key::Right, key::Enter, key::Enter, key::Down, key::Enter, ' ', key::Enter, key::Enter,
           key::Enter, key::Up, key::Enter, ' ', key::Esc, key::Esc});
    memory_setup_program(session.address);
    const std::time_t t1 = std::time(nullptr);

    const Commands sent = take_commands();
    EXPECT_EQ(of_kind(sent, 'S'), (Commands{"@38S1", "@38S0"}));
    EXPECT_EQ(ask("T"), "!380");

    const auto* started = frame_with(29, 12, "START");
    ASSERT_NE(started, nullptr);
    std::set<std::string> possible;
    for (std::time_t t = t0; t <= t1; ++t) {
        std::string s = date_text(t);
        s.resize(30, ' ');
        possible.insert(s);
    }
    const std::string start_text = started->text(23, 10, 39);
    EXPECT_TRUE(possible.count(start_text)) << start_text;
    const auto* stopped = frame_with(29, 12, "STOP ");
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(possible.count(stopped->text(23, 50, 79))) << stopped->text(23, 50, 79);
    // The start stays on the line after the stop.
    EXPECT_EQ(stopped->text(23, 10, 39), start_text);
    EXPECT_TRUE(frame_with(22, 17, "Configuration is successful"));
    // A later run of the program starts with both texts blank.
    press({key::Esc});
    memory_setup_program(session.address);
    expect_text(10, 23, std::string(30, ' '));
    expect_text(50, 23, std::string(30, ' '));
}

TEST_F(LoggerSetupTest, StartRefusedShowsFailureAndKeepsTheTextBlank)
{
    logger();
    module_at(kLogger).faults.silent_after = 0;
    press({key::Right, key::Right, key::Enter, key::Enter, key::Down, key::Enter, ' ', key::Esc, key::Esc});
    memory_setup_program(session.address);
    EXPECT_TRUE(frame_with(22, 17, "Configuration failure"));
    expect_text(10, 23, std::string(30, ' '));
}

}  // namespace
