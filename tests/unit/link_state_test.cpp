// The one link state: scoped values come back when their scope ends, and one reset puts back all.
#include "link_fixture.hpp"

using namespace linktest;

namespace {

class LinkStateTest : public LinkTest {};

TEST_F(LinkStateTest, ScopedValuesComeBackWhenTheirScopeEnds)
{
    ASSERT_EQ(Link.TimeoutCount, kStartTimeoutCount);
    ASSERT_EQ(Link.UseChecksum, 0);
    {
        const ScopedTimeout outer(30);
        const ScopedChecksum with(1);
        EXPECT_EQ(Link.TimeoutCount, 30);
        EXPECT_EQ(Link.UseChecksum, 1);
        {
            const ScopedTimeout inner(140);
            const ScopedChecksum without(0);
            EXPECT_EQ(Link.TimeoutCount, 140);
            EXPECT_EQ(Link.UseChecksum, 0);
        }
        EXPECT_EQ(Link.TimeoutCount, 30);
        EXPECT_EQ(Link.UseChecksum, 1);
    }
    EXPECT_EQ(Link.TimeoutCount, kStartTimeoutCount);
    EXPECT_EQ(Link.UseChecksum, 0);

    // a scope left early (a failing read that returns) puts its value back as well
    auto leave_early = [] {
        const ScopedTimeout t(8);
        const ScopedChecksum c(1);
        throw 1;
    };
    EXPECT_THROW(leave_early(), int);
    EXPECT_EQ(Link.TimeoutCount, kStartTimeoutCount);
    EXPECT_EQ(Link.UseChecksum, 0);

    // and the count in force is the one the wait goes with
    open();
    {
        const ScopedTimeout t(20);
        run("$0A2\r");
    }
    EXPECT_EQ(clock.now() - peer.command_end.at(0), wait_length(20));
}

TEST_F(LinkStateTest, ResetPutsBackEveryValueAndClosesTheLine)
{
    peer.echo = true;
    open();
    ASSERT_TRUE(line_is_open());
    Link.ComPaths[1] = "/dev/ttyUSB7";
    EXPECT_EQ(open_line_8n1(0, 0), 0);  // a rate no port has: LastOpenError says why
    ASSERT_FALSE(Link.LastOpenError.empty());
    open();
    ASSERT_EQ(Link.LineEchoes, 1);
    Link.TimeoutCount = 77;
    Link.UseChecksum = 1;
    Link.CommStatus = CommBadReply;
    Link.LinkTimedOut = 1;
    set_pre_chars("~~");
    ASSERT_NE(Link, LinkState{});

    reset_link_state();

    EXPECT_FALSE(line_is_open());
    EXPECT_EQ(Link.Port, nullptr);
    EXPECT_EQ(Link.PortIndex, -1);
    EXPECT_EQ(Link.TimeoutCount, 2);
    EXPECT_EQ(Link.UseChecksum, 0);
    EXPECT_EQ(Link.CommStatus, CommOk);
    EXPECT_EQ(Link.PreChars, "");
    EXPECT_EQ(Link.LinkTimedOut, 0);
    EXPECT_EQ(Link.LineEchoes, 0);
    EXPECT_EQ(Link, LinkState{});  // a field added later is covered too
    EXPECT_EQ(Link.ComPaths, (std::array<std::string, 4>{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}));
    EXPECT_EQ(Link.LastOpenError, "");
}

TEST_F(LinkStateTest, PreCharsAreCutToEight)
{
    set_pre_chars("123456789");
    EXPECT_EQ(Link.PreChars, "12345678");
}

}  // namespace
