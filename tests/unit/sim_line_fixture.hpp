#pragma once
// The real line driver and transaction on the virtual clock, with a simulated network on COM1.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"
#include "network.hpp"
#include "network_file.hpp"
#include "platform/clock.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"

namespace simline {

// Passes every byte on to the network and keeps the command lines the host sent.
class RecordingPeer final : public platform::LinePeer {
public:
    platform::LinePeer* inner = nullptr;
    std::vector<std::string> commands;  // CR included

    void host_byte(std::uint8_t b, platform::Nanos at, long baud, std::vector<platform::TimedByte>& out) override
    {
        line_.push_back(char(b));
        if (b == '\r') {
            commands.push_back(line_);
            line_.clear();
        }
        inner->host_byte(b, at, baud, out);
    }
    void rts_changed(bool on, platform::Nanos at) override { inner->rts_changed(on, at); }
    void forget()
    {
        commands.clear();
        line_.clear();
    }

private:
    std::string line_;
};

class SimLineTest : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    std::unique_ptr<sim::Network> net;
    RecordingPeer peer;

    void SetUp() override
    {
        clock.set(1'000'000'000);
        platform::set_clock(&clock);
        reset_link_state();
        clear_module_table();
        calibrate_loop_speed();
    }
    void TearDown() override
    {
        reset_link_state();
        platform::set_port_opener({});
        platform::set_clock(nullptr);
    }

    // Loads the network from network-file text and opens COM1 on it.
    void open_network(const std::string& text, long baud = 9600)
    {
        std::string why;
        net = sim::parse_network(text, why);
        ASSERT_TRUE(net) << why;
        peer.inner = net.get();
        platform::set_port_opener(
            [this](const std::string&, long rate, std::string&) { return platform::make_sim_port(peer, rate); });
        ASSERT_EQ(open_line_8n1(0, baud), 1) << Link.LastOpenError;
        peer.forget();  // what the open itself sent
    }

    sim::Module& module_at(int address)
    {
        sim::Module* m = net->find(std::uint8_t(address));
        EXPECT_NE(m, nullptr) << address;
        return *m;
    }

    // Lets a module finish what it writes to its EEPROM.
    void wait_ms(int ms) { clock.advance(platform::Nanos(ms) * 1'000'000); }
};

}  // namespace simline
