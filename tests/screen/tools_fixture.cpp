/*
 * Puts a simulated module network behind the program's serial port, so that screen tests run the
 * program's own link code and can check what it sent. The port opener hands out a port whose far
 * end is the tap; the tap records the program's bytes and passes them to the network that
 * use_network attached. A test calls use_network first, then search if it needs the module table,
 * and reads the traffic with take_commands. Link, network, terminal and module-table state
 * outlives a test, so it is reset on both sides of one.
 */
#include "screen/tools_fixture.hpp"

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"
#include "network/link_settings.hpp"
#include "network/search.hpp"
#include "network_file.hpp"
#include "platform/console.hpp"
#include "platform/printer.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"
#include "tools/terminal.hpp"

namespace tools_test {

void Tap::host_byte(std::uint8_t b, platform::Nanos at, long baud, std::vector<platform::TimedByte>& out)
{
    sent.push_back(char(b));
    if (b == '\r') cr_times.push_back(at);
    // The buffer may already hold bytes, so the answer is what the network appends from here on. A
    // CR with no answer still adds an empty string, which keeps replies in step with cr_times.
    const std::size_t before = out.size();
    if (net) net->host_byte(b, at, baud, out);
    if (b != '\r') return;
    std::string answer;
    for (std::size_t i = before; i < out.size(); ++i) answer.push_back(char(out[i].byte));
    replies.push_back(answer);
}

void Tap::rts_changed(bool on, platform::Nanos at)
{
    if (net) net->rts_changed(on, at);
}

ToolsFixture::ToolsFixture()
{
    reset_link_state();
    reset_network_state();
    reset_terminal_state();
    clear_module_table();
    calibrate_loop_speed();
    platform::set_port_opener(
        [this](const std::string&, long baud, std::string&) { return platform::make_sim_port(tap, baud); });
}

ToolsFixture::~ToolsFixture()
{
    reset_link_state();
    reset_network_state();
    reset_terminal_state();
    clear_module_table();
    // The opener captured this, so it must go before the fixture does.
    platform::set_port_opener({});
    platform::set_printer(nullptr);
}

void ToolsFixture::use_network(const std::string& text)
{
    std::string why;
    net = sim::parse_network(text, why);
    ASSERT_TRUE(net) << why;
    tap.net = net.get();
    ASSERT_EQ(open_current_line(), 1) << Link.LastOpenError;
    tap.sent.clear();  // the open's own echo test
    tap.cr_times.clear();
}

void ToolsFixture::expect_work_area(const screen_test::Cells& before, screen_test::Where w) const
{
    const auto& now = platform::console().cells();
    int differing = 0;
    // Cells lie row by row, 80 to a row: the first 1760 are rows 1 to 22.
    for (std::size_t i = 0; i < std::size_t(80 * 22); ++i) differing += !(before[i] == now[i]);
    if (differing)
        ADD_FAILURE_AT(w.file_name(), int(w.line())) << differing << " cells of rows 1..22 changed\n" << screen_text();
}

void ToolsFixture::search(int highest)
{
    Program.modules_found = scan_network(highest, ScanScreen::none) == 0 ? 1 : 0;
    tap.sent.clear();
    tap.cr_times.clear();
    tap.replies.clear();
}

sim::Module& ToolsFixture::module_at(int address)
{
    sim::Module* m = net->find(std::uint8_t(address));
    if (!m) throw std::logic_error("no simulated module at that address");
    return *m;
}

std::vector<std::string> ToolsFixture::take_commands()
{
    std::vector<std::string> out;
    std::string line;
    for (char c : tap.sent) {
        if (c == '\r') {
            out.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    // An unfinished command, with no CR yet, is dropped here too and will not head the next call's
    // list.
    tap.sent.clear();
    tap.cr_times.clear();
    tap.replies.clear();
    return out;
}

}  // namespace tools_test
