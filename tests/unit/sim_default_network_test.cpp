// The built-in network: every registered model, each answering as its line says.
#include <gtest/gtest.h>

#include <set>

#include "default_network.hpp"
#include "params.hpp"
#include "unit/sim_wire.hpp"

TEST(SimDefaultNetwork, HoldsEveryRegisteredModel)
{
    auto net = sim::default_network();
    std::set<std::string> models;
    // Code 6 is 9600 baud, so other_rate counts the modules set to a different rate.
    int checksummed = 0, init = 0, other_rate = 0;
    unsigned lowest = 255, highest = 0;
    for (std::size_t i = 0; i < net->size(); ++i) {
        const sim::Module& m = net->module(i);
        models.insert(m.model);
        checksummed += m.checksum_on();
        other_rate += m.baud_code != 6;
        if (m.init_state) {
            ++init;
            // A module in INIT* state answers at 00, so a configured address of 0 would hide the
            // difference between the two.
            EXPECT_NE(m.address, 0) << "the INIT* module is configured for another address";
        }
        lowest = std::min<unsigned>(lowest, m.address);
        highest = std::max<unsigned>(highest, m.address);
    }
    // Checks one direction only: a registered model missing from the network fails, an extra one
    // does not.
    for (const auto& name : sim::registered_models()) EXPECT_TRUE(models.count(name)) << name;
    EXPECT_GE(checksummed, 2);
    EXPECT_EQ(init, 1);
    EXPECT_EQ(other_rate, 1);
    EXPECT_LT(lowest, 0x10u);
    EXPECT_GT(highest, 0xF0u);
}

TEST(SimDefaultNetwork, EveryModuleAnswersItsConfigurationRead)
{
    auto net = sim::default_network();
    for (std::size_t i = 0; i < net->size(); ++i) {
        sim::Module& m = net->module(i);
        simtest::Wire w{*net};
        // A module hears only its own rate, so the host side has to follow each one.
        w.baud = m.line_rate();
        std::string at = sim::hex2(m.answers_at());
        // The 6844 keeps a configuration per channel: it answers $AA2n, and refuses a plain $AA2.
        std::string cmd = "$" + at + (m.model == "6844" ? "20" : "2");
        // Asks whether the checksum is in use now, not whether it is configured: in INIT* state it
        // is off on the wire even when stored as on.
        std::string reply = m.checksum_active() ? w.ask_checked(cmd) : w.ask(cmd);
        // The reply carries the configured address, which differs from the one asked in INIT*
        // state: a module set to 0x12 is asked at 00 and answers !12.
        EXPECT_EQ(reply.substr(0, 3), "!" + sim::hex2(m.address)) << m.model << " at " << at;
    }
}
