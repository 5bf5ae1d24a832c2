#pragma once
// Network screens on the headless console: COM1 is a simulated network behind the simulated port,
// on the virtual clock. COM2 is held by another program, COM3 is absent, COM4 is a second network
// (empty unless a test fills it).
#include <memory>
#include <string>
#include <vector>

#include "default_network.hpp"
#include "link/line.hpp"
#include "link/repeat.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"
#include "network.hpp"
#include "network/search.hpp"
#include "network_file.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"
#include "screen/screen_fixture.hpp"

namespace network_test {

struct Report {
    std::string line1, line2;
};

class NetworkFixture : public screen_test::ScreenFixture {
public:
    static constexpr const char* kBusyReason = "busy: held by another program (pid 4242)";

    explicit NetworkFixture(int text_mode = 3) : ScreenFixture(text_mode)
    {
        reset_link_state();
        reset_network_state();
        clear_module_table();
        calibrate_loop_speed();  // 6000 on the virtual clock: about 6 ms
        Link.ComPaths = {"sim1", "/dev/held", "/dev/absent", "sim4"};
        platform::set_port_opener(
            [this](const std::string& path, long baud, std::string& why) -> std::unique_ptr<platform::SerialPort> {
                opens.push_back(path + "@" + std::to_string(baud));
                if (path == "sim1") return platform::make_sim_port(*net, baud);
                if (path == "sim4") return platform::make_sim_port(*net4, baud);
                why = path == "/dev/held" ? kBusyReason : "No such file or directory";
                return nullptr;
            });
    }
    ~NetworkFixture()
    {
        reset_link_state();
        reset_network_state();
        platform::set_port_opener({});
    }

    // The network from network-file text (one module a line).
    void use_network(const std::string& text)
    {
        std::string why;
        net = sim::parse_network(text, why);
        if (!net) {
            ADD_FAILURE() << why;
            net = std::make_unique<sim::Network>();
        }
    }
    void use_default_network() { net = sim::default_network(); }

    // Reports of repeats that ran out, instead of message boxes.
    void capture_reports()
    {
        set_no_answer_reporter([this](const char* l1, const char* l2, ReportPlace) { reports.push_back({l1, l2}); });
    }

    sim::Module* module_at(int address) { return net->find(std::uint8_t(address)); }

    // Whether any frame kept showed the text at (x, y).
    bool frame_showed(int x, int y, const std::string& text) const
    {
        for (const auto& f : backend.frames)
            if (f.text(y, x, x + int(text.size()) - 1) == text) return true;
        return false;
    }

    std::vector<int> listed() const
    {
        std::vector<int> out;
        for (int n = 0; n < Program.module_count; ++n) out.push_back(list_address(n));
        return out;
    }

    std::unique_ptr<sim::Network> net = std::make_unique<sim::Network>();
    std::unique_ptr<sim::Network> net4 = std::make_unique<sim::Network>();
    std::vector<std::string> opens;  // every open, "path@baud"
    std::vector<Report> reports;
};

class NetworkTest : public ::testing::Test, public NetworkFixture {};

}  // namespace network_test
