// The simulated port's timing: ten bit times per byte, a holding register, replies at their times.
#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "platform/sim_port.hpp"
#include "scripted_peer.hpp"

using namespace linktest;

namespace {

class SimPortTest : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    ScriptedPeer peer;
    void SetUp() override { platform::set_clock(&clock); }
    void TearDown() override { platform::set_clock(nullptr); }
};

TEST_F(SimPortTest, BytesLeaveOneByteTimeApartBehindAHoldingRegister)
{
    auto port = platform::make_sim_port(peer, 9600);
    const Nanos t = platform::wire_time(1, 9600);
    EXPECT_EQ(t, 1'041'666);
    // the first byte goes straight to the shift register, the second waits in the holding register
    ASSERT_TRUE(port->write_byte('a', 0));
    ASSERT_TRUE(port->write_byte('b', 0));
    EXPECT_EQ(clock.now(), 0);
    // the third must wait until the second moves on; a deadline before that fails at the deadline
    EXPECT_FALSE(port->write_byte('x', t / 2));
    EXPECT_EQ(clock.now(), t / 2);
    ASSERT_TRUE(port->write_byte('c', 10 * t));
    EXPECT_EQ(clock.now(), t);
    ASSERT_EQ(peer.received.size(), 3u);
    EXPECT_EQ(peer.received[0].at, t);
    EXPECT_EQ(peer.received[1].at, 2 * t);
    EXPECT_EQ(peer.received[2].at, 3 * t);

    EXPECT_FALSE(port->drain(2 * t));
    EXPECT_EQ(clock.now(), 2 * t);
    EXPECT_TRUE(port->drain(10 * t));
    EXPECT_EQ(clock.now(), 3 * t);  // drain returns when the last bit has left, not later
}

TEST_F(SimPortTest, RepliesArriveAtTheirTimesAndReadsWaitByDeadline)
{
    auto port = platform::make_sim_port(peer, 115200);
    const Nanos t = platform::wire_time(1, 115200);
    peer.answers.push_back(reply("!", 1'000'000));
    ASSERT_TRUE(port->write_byte('\r', 0));
    const Nanos first = t + 1'000'000 + t;  // CR out, turnaround, one byte time
    EXPECT_FALSE(port->byte_waiting());
    EXPECT_EQ(port->read_byte(first - 1), -1);
    EXPECT_EQ(clock.now(), first - 1);
    EXPECT_FALSE(port->byte_waiting());
    EXPECT_EQ(port->read_byte(first + 1'000'000), '!');
    EXPECT_EQ(clock.now(), first);  // ended by the byte, not by the deadline
    clock.advance(t);
    EXPECT_TRUE(port->byte_waiting());
    EXPECT_EQ(port->read_byte(clock.now()), '\r');
    EXPECT_FALSE(port->byte_waiting());

    port->set_rts(true);
    port->set_rts(false);
    ASSERT_EQ(peer.rts_events.size(), 2u);
    EXPECT_TRUE(peer.rts_events[0].second);
    EXPECT_FALSE(peer.rts_events[1].second);
}

}  // namespace
