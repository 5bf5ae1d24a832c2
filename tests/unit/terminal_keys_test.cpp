#include "platform/terminal_keys.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include "model/keycodes.hpp"
#include "unit/pty_pair.hpp"

using platform::Nanos;
using platform::TerminalKeySource;

namespace {

Nanos in_ms(int ms) { return platform::clock().now() + Nanos(ms) * 1'000'000; }

// The keyboard on a raw pty, read through its own non-blocking descriptor as the program does.
struct TerminalKeys : ::testing::Test {
    PtyPair pty;
    int fd = -1;
    std::unique_ptr<TerminalKeySource> keys;

    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        termios t{};
        tcgetattr(pty.slave, &t);
        cfmakeraw(&t);
        tcsetattr(pty.slave, TCSANOW, &t);
        fd = open(pty.name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        keys = std::make_unique<TerminalKeySource>(fd, true);
    }
    void TearDown() override
    {
        keys.reset();
        if (fd >= 0) close(fd);
    }
    // Until the typed bytes have reached the program's side (the pty passes them on later).
    void arrived() const
    {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 2000);
    }
};

TEST_F(TerminalKeys, ExtendedKeysReadAsZeroAndScanCode)
{
    pty.type(
        "\x1b[A"
        "x"
        "\x1b[21~"
        "\xc3\xa9");
    ASSERT_TRUE(keys->wait_key(in_ms(2000)));
    EXPECT_EQ(keys->read_raw(), 0);
    EXPECT_EQ(keys->read_raw(), key::Up - 128);
    EXPECT_EQ(keys->read_raw(), 'x');
    EXPECT_EQ(keys->read_raw(), 0);
    EXPECT_EQ(keys->read_raw(), key::F10 - 128);
    EXPECT_EQ(keys->read_raw(), 0x82);  // e acute is a character, no extended key
}

TEST_F(TerminalKeys, LoneEscComesOnceTheDelayHasPassed)
{
    pty.type("\x1b");
    ASSERT_TRUE(keys->wait_key(in_ms(2000)));
    EXPECT_EQ(keys->read_raw(), key::Esc);
    EXPECT_FALSE(keys->key_waiting());
}

// A program busy between its key tests (the logger transfer looks every 20 records) finds an Esc
// that has waited past the escape delay on its first look; what came whole meanwhile stays whole.
TEST_F(TerminalKeys, FirstLookFindsAnEscThatHasWaitedPastTheDelay)
{
    struct Case {
        const char* what;
        const char* typed;
        std::vector<int> raw;
    };
    const Case cases[] = {
        {"lone Esc", "\x1b", {key::Esc}},
        {"two Escs", "\x1b\x1b", {key::Esc, key::Esc}},
        {"Esc, then a sequence", "\x1b\x1b[A", {key::Esc, 0, key::Up - 128}},
        {"a sequence", "\x1b[B", {0, key::Down - 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(keys->key_waiting());  // the terminal is found quiet here
        pty.type(c.typed);
        arrived();
        platform::clock().sleep_until(in_ms(3 * platform::kEscDelayMillis));  // busy
        ASSERT_TRUE(keys->key_waiting());
        std::vector<int> got;
        while (keys->key_waiting()) got.push_back(keys->read_raw());
        EXPECT_EQ(got, c.raw);
    }
}

// A sequence whose bytes came in two writes, before the program looked, is still one key.
TEST_F(TerminalKeys, SequenceInTwoWritesIsOneKey)
{
    pty.type("\x1b");
    pty.type("[B");
    arrived();
    ASSERT_TRUE(keys->wait_key(in_ms(2000)));
    EXPECT_EQ(keys->read_raw(), 0);
    EXPECT_EQ(keys->read_raw(), key::Down - 128);
    EXPECT_FALSE(keys->key_waiting());
}

TEST_F(TerminalKeys, WaitEndsAtTheDeadlineWithoutAKey)
{
    EXPECT_FALSE(keys->key_waiting());
    EXPECT_FALSE(keys->wait_key(in_ms(20)));
    EXPECT_FALSE(keys->wait_key(platform::clock().now() - 1));  // a deadline already past only looks
}

TEST_F(TerminalKeys, DiscardDropsQueuedKeysAndUnreadInput)
{
    pty.type("ab");
    arrived();
    ASSERT_TRUE(keys->key_waiting());  // read and queued
    EXPECT_EQ(keys->read_raw(), 'a');
    pty.type(
        "\x1b[5~"
        "cd");
    arrived();
    keys->discard_typeahead();
    EXPECT_FALSE(keys->key_waiting());
    pty.type("z");
    ASSERT_TRUE(keys->wait_key(in_ms(2000)));
    EXPECT_EQ(keys->read_raw(), 'z');
}

// A discard between the two bytes of an extended key drops its scan code too.
TEST_F(TerminalKeys, DiscardAfterTheZeroDropsTheScanCode)
{
    pty.type(
        "\x1b[6~"
        "q");
    ASSERT_TRUE(keys->wait_key(in_ms(2000)));
    EXPECT_EQ(keys->read_raw(), 0);
    keys->discard_typeahead();
    EXPECT_FALSE(keys->key_waiting());
}

TEST_F(TerminalKeys, ScreenIsFlushedBeforeEveryWaitOrTest)
{
    int flushes = 0;
    keys->set_before_wait([&] { ++flushes; });
    keys->key_waiting();
    keys->wait_key(in_ms(1));
    pty.type("k");
    keys->read_raw();
    EXPECT_EQ(flushes, 3);
}

TEST_F(TerminalKeys, ResizeIsHandledWhileWaiting)
{
    struct sigaction before {};
    sigaction(SIGWINCH, nullptr, &before);
    std::string why;
    ASSERT_TRUE(keys->start(why)) << why;
    int resizes = 0;
    keys->set_resize_handler([&] { ++resizes; });
    raise(SIGWINCH);
    raise(SIGWINCH);
    EXPECT_FALSE(keys->wait_key(in_ms(50)));
    EXPECT_EQ(resizes, 1);  // two signals before the look: one redraw
    pty.type("k");
    ASSERT_TRUE(keys->wait_key(in_ms(2000)));  // keys still come
    EXPECT_EQ(keys->read_raw(), 'k');

    // One keyboard at a time watches the size.
    TerminalKeySource other(fd, true);
    EXPECT_FALSE(other.start(why));
    EXPECT_NE(why, "");

    keys->stop();
    struct sigaction after {};
    sigaction(SIGWINCH, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// A terminal that went away ends the program from any wait or test for a key, as a hang-up does,
// also when the hang-up signal is ignored (nohup): nothing would ever type into it again.
TEST_F(TerminalKeys, LostTerminalEndsTheProgramFromEveryKindOfWait)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void(TerminalKeySource&)> wait;
    };
    const Case cases[] = {
        {"key test", [](TerminalKeySource& k) { k.key_waiting(); }},
        {"wait with a deadline", [](TerminalKeySource& k) { k.wait_key(in_ms(5000)); }},
        {"read", [](TerminalKeySource& k) { k.read_raw(); }},
    };
    close(pty.master);
    pty.master = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(c.wait(*keys), ::testing::KilledBySignal(SIGHUP), "");
        EXPECT_EXIT(
            {
                std::signal(SIGHUP, SIG_IGN);
                c.wait(*keys);
            },
            ::testing::ExitedWithCode(128 + SIGHUP), "");
    }
}

// While the request to enlarge the terminal is up, keys typed are dropped, and a wait for the screen
// to show again returns once it does.
TEST_F(TerminalKeys, KeysTypedWhileTheScreenIsHiddenAreDropped)
{
    std::string why;
    ASSERT_TRUE(keys->start(why)) << why;
    bool hidden = true;
    keys->set_hidden_check([&] { return hidden; });
    keys->set_resize_handler([&] { hidden = false; });
    pty.type("q\r");
    arrived();
    EXPECT_FALSE(keys->key_waiting());
    EXPECT_FALSE(keys->wait_key(in_ms(50)));
    EXPECT_TRUE(keys->screen_hidden());
    raise(SIGWINCH);  // the terminal is large enough again
    keys->wait_until_shown();
    EXPECT_FALSE(keys->screen_hidden());
    EXPECT_FALSE(keys->key_waiting());  // the keys typed meanwhile are gone
    pty.type("k");
    ASSERT_TRUE(keys->wait_key(in_ms(2000)));
    EXPECT_EQ(keys->read_raw(), 'k');
    keys->stop();
}

}  // namespace
