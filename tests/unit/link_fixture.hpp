#pragma once
// A line on the virtual clock whose COM1 is a ScriptedPeer behind the simulated port.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "platform/serial_port.hpp"
#include "platform/trace_port.hpp"
#include "scripted_peer.hpp"

namespace linktest {

class LinkTest : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    ScriptedPeer peer;

    void SetUp() override
    {
        platform::set_clock(&clock);
        reset_link_state();
        peer.reset();
        clear_module_table();
        platform::set_port_opener(
            [this](const std::string&, long baud, std::string&) { return platform::make_sim_port(peer, baud); });
        calibrate_loop_speed();
    }
    void TearDown() override
    {
        reset_link_state();
        platform::set_port_opener({});
        platform::set_trace_file("");
        platform::set_clock(nullptr);
    }

    void open(long baud = 9600)
    {
        ASSERT_EQ(open_line_8n1(0, baud), 1) << Link.LastOpenError;
        peer.forget();
    }

    // One transaction; the buffer's text afterwards (the reply, or the command when none came).
    std::string run(const std::string& command)
    {
        char buf[kCommandBuffer] = {};
        std::memcpy(buf, command.data(), command.size());
        transact(buf);
        return buf;
    }

    // Length of one bounded wait with the current TimeoutCount, or with the count given.
    Nanos wait_length() const { return wait_length(Link.TimeoutCount); }
    static Nanos wait_length(int count)
    {
        return (Nanos(Program.LoopsPerTick) + 1) * (Nanos(count) + 1) * platform::kPollNanos;
    }
};

}  // namespace linktest
