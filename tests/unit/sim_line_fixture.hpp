#pragma once
// The program's own line, on the virtual clock, to a simulated network given as network-file text:
// the real link (line driver, transaction, command sets) against modules written from their side.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "network.hpp"
#include "network_file.hpp"
#include "platform/clock.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"
#include "shell/module_table.hpp"
#include "shell/timing.hpp"

namespace simline {

using platform::Nanos;
constexpr Nanos kMs = 1'000'000;

class SimLineTest : public ::testing::Test {
protected:
    platform::VirtualClock clock;
    std::unique_ptr<sim::Network> net;

    void SetUp() override
    {
        platform::set_clock(&clock);
        clock.set(1'000 * kMs);  // a second into the day
        reset_line_state();
        CommStatus = 0;
        UseChecksum = 0;
        TimeoutCount = 4;
        clear_module_table();
        calibrate_loop_speed();
        platform::set_port_opener([this](const std::string&, long baud, std::string&) {
            return net ? platform::make_sim_port(*net, baud) : nullptr;
        });
    }
    void TearDown() override
    {
        reset_line_state();
        platform::set_port_opener({});
        platform::set_clock(nullptr);
        net.reset();
    }

    // Builds the network and opens COM1 on it.
    void open(const std::string& network_text, long baud = 9600)
    {
        std::string why;
        net = sim::parse_network(network_text, why);
        ASSERT_TRUE(net) << why;
        ASSERT_EQ(open_line_8n1(0, baud), 1) << LastOpenError;
    }

    // The module configured at an address, as its model's class.
    template <class M>
    M& module_at(std::uint8_t address)
    {
        sim::Module* m = net->find(address);
        EXPECT_NE(m, nullptr) << int(address);
        M* typed = dynamic_cast<M*>(m);
        EXPECT_NE(typed, nullptr);
        return *typed;
    }

    // Lets a module finish an EEPROM write before the next command.
    void wait(Nanos d) { clock.advance(d); }
};

}  // namespace simline
