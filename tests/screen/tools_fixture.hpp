#pragma once
// Screens of the terminal, the run display and the log against a simulated network on the virtual
// clock. The network comes from network-file text; a tap keeps every byte the program sends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network.hpp"
#include "platform/line_peer.hpp"
#include "screen/screen_fixture.hpp"

namespace tools_test {

// Passes the program's bytes on to the network and keeps them.
class Tap final : public platform::LinePeer {
public:
    sim::Network* net = nullptr;
    std::string sent;
    std::vector<platform::Nanos> cr_times;  // when each command's CR went out
    std::vector<std::string> replies;       // what the network answered to each CR, in the same order
    void host_byte(std::uint8_t b, platform::Nanos at, long baud, std::vector<platform::TimedByte>& out) override;
    void rts_changed(bool on, platform::Nanos at) override;
};

class ToolsFixture : public screen_test::ScreenFixture {
public:
    ToolsFixture();
    ~ToolsFixture();

    // The network from network-file text, on COM1 at 9600 baud.
    void use_network(const std::string& text);
    // Every address up to `highest` searched: the module table and the list as the menu leaves them.
    void search(int highest = 255);
    sim::Module& module_at(int address);
    // The commands sent since the last call, one per CR (checksum digits included).
    std::vector<std::string> take_commands();
    // Rows 1 to 22 as they were: a pop-up closed and left only the key help rows its own.
    void expect_work_area(const screen_test::Cells& before, screen_test::Where w = screen_test::Where::current()) const;

    std::unique_ptr<sim::Network> net;
    Tap tap;
};

class ToolsTest : public ::testing::Test, public ToolsFixture {};

}  // namespace tools_test
