// What the screens say where a new user would otherwise be left guessing: a scan stopped by a key,
// a list that is partial, a port that would not open, a line that went away and came back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/hooks.hpp"
#include "link/line.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "network/link_settings.hpp"
#include "network/module_list.hpp"
#include "network/search.hpp"
#include "screen/network_fixture.hpp"
#include "shell/main_menu.hpp"
#include "shell/startup.hpp"
#include "shell/subsystems.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr platform::Nanos kSecond = 1'000'000'000;

class NotesTest : public network_test::NetworkTest {
protected:
    Subsystems hooks;  // the menu's entries: the network's only
    NotesTest() { add_network_hooks(hooks); }

    // The last frame in which the menu bar waited with `label` highlighted at `column`.
    const screen_test::Frame* bar_frame(int column, const std::string& label) const
    {
        const screen_test::Frame* found = nullptr;
        for (const auto& f : backend.frames)
            if (f.attr(column, 1) == 0x07 && f.text(1, column, column + int(label.size()) - 1) == label) found = &f;
        return found;
    }
    // The frame in which the stopped scan waited for its key.
    const screen_test::Frame* stopped_frame() const
    {
        for (const auto& f : backend.frames)
            if (f.text(25, 3, 14) == "Scan stopped") return &f;
        return nullptr;
    }
};

// The scan stopped by a key says where and how many, on the help line, while it waits; the main
// screen then says the list is partial, beside its key help.
TEST_F(NotesTest, StoppedStartupScanSaysSoAndTheListIsMarkedPartial)
{
    use_network(
        "model=6831 address=0x01 range=0x05\nmodel=6831 address=0x03 range=0x05\n"
        "model=6831 address=0xC0 range=0x05\n");
    press(' ');                      // ends the splash
    keys.push_typeahead_at(1, 'x');  // stops the scan after address 1...
    keys.push_at(3 * kSecond, 'y');  // ...which then waits for this one
    keys.push_at(200 * kSecond, 'q');
    press(key::Enter);
    EXPECT_EQ(run_program(hooks), 0);
    const screen_test::Frame* f = stopped_frame();
    ASSERT_NE(f, nullptr);
    expect_text(*f, 3, 25, "Scan stopped at address 1, 1 module found: press any key to go on ..");
    expect_colours(*f, 3, 70, 25, 14, 3);
    expect_text(*f, 28, 9, "Scanning for TAVO modules ..");  // still the scan's screen
    const screen_test::Frame* bar = bar_frame(19, "Setup");
    ASSERT_NE(bar, nullptr);
    expect_text(*bar, 3, 24, "<ENTER> confirm");
    expect_text(*bar, 20, 24, "Partial list: the scan stopped at address 1");
    expect_colours(*bar, 20, 62, 24, 4, 7);
    expect_text(*bar, 3, 25, "Configure a selected module");  // the help line is the menu's
}

// A Search that runs to its end takes the note away; one stopped at a later address says so, and a
// scan stopped at its highest address is complete.
TEST_F(NotesTest, SearchToTheEndClearsThePartialNote)
{
    use_network("model=6831 address=0x01 range=0x05\nmodel=6831 address=0x05 range=0x05\n");
    Program.scan_stopped_at = 7;
    Program.modules_found = 1;
    draw_main_screen();
    keys.push_text("s9");
    press(key::Enter);
    keys.push_at(100 * kSecond, 'q');
    press(key::Enter);
    run_main_loop(hooks, 2);
    EXPECT_EQ(Program.scan_stopped_at, -1);
    const screen_test::Frame* bar = bar_frame(19, "Setup");
    ASSERT_NE(bar, nullptr);
    expect_text(*bar, 18, 24, std::string(63, ' '));
    EXPECT_EQ(main_screen_note(), "");
}

TEST_F(NotesTest, StoppedInteractiveScanReplacesTheStaleStopHelp)
{
    use_network("model=6831 address=0x02 range=0x05\n");
    draw_main_screen();
    keys.push_text("s4");
    press(key::Enter);
    keys.push_typeahead_at(1, 'x');
    keys.push_at(2 * kSecond, 'y');
    keys.push_at(100 * kSecond, 'q');
    press(key::Enter);
    run_main_loop(hooks, 0);
    const screen_test::Frame* f = stopped_frame();
    ASSERT_NE(f, nullptr);
    expect_text(*f, 3, 25, "Scan stopped at address 1, 0 modules found: press any key to go on ..");
    expect_text(*f, 12, 5, " Scanned address = ");
    EXPECT_EQ(Program.modules_found, 0);
    const screen_test::Frame* bar = bar_frame(2, "COMport");
    ASSERT_NE(bar, nullptr);
    expect_text(*bar, 19, 8, " No Modules found !");
    expect_text(*bar, 20, 24, "Partial list: the scan stopped at address 1");
}

// A port that cannot be opened: at start-up the panel stays as it is and the reason shows beside the
// key help; Search does nothing else but shows the reason the same way.
TEST_F(NotesTest, ReasonOfAPortThatWouldNotOpenAtStartupAndOnSearch)
{
    use_network("model=6831 address=0x01 range=0x05\n");
    Program.link.com_port = 1;  // held by another program
    press(' ');
    keys.push_at(200 * kSecond, 'q');
    press(key::Enter);
    run_program(hooks);
    const screen_test::Frame* bar = bar_frame(2, "COMport");
    ASSERT_NE(bar, nullptr);
    expect_text(*bar, 19, 8, " No Modules found !");
    expect_text(*bar, 20, 24, "COM2: /dev/held: busy: held by another program (pid 4242)");
    expect_text(*bar, 3, 25, "Set the COM port and baudrate for use with the TAVO network");

    // Search with the port gone: a list found earlier stays, with the reason beside it.
    backend.frames.clear();
    reset_link_state();
    Link.ComPaths = {"sim1", "/dev/held", "/dev/absent", "sim4"};
    Program.link.com_port = 0;
    ASSERT_EQ(startup_search(), 1);
    Program.modules_found = 1;
    Program.link.com_port = 2;
    draw_main_screen();
    draw_list_page(0);
    press('s');
    keys.push_at(10 * kSecond, 'q');
    press(key::Enter);
    run_main_loop(hooks, 2);
    bar = bar_frame(19, "Setup");
    ASSERT_NE(bar, nullptr);
    expect_text(*bar, 20, 24, "COM3: /dev/absent: No such file or directory");
    EXPECT_EQ(Program.modules_found, 1);
}

// A reason too long for the row is cut at its right edge.
TEST_F(NotesTest, LongReasonIsCutAtTheEdgeOfTheRow)
{
    Link.LastOpenError = "/dev/ttyUSB0: permission denied: join the dialout group (sudo usermod -aG dialout $USER)";
    draw_main_screen();
    press({'q', key::Enter});
    run_main_loop(hooks, 0);
    const screen_test::Frame* bar = bar_frame(2, "COMport");
    ASSERT_NE(bar, nullptr);
    expect_text(*bar, 20, 24, "COM1: /dev/ttyUSB0: permission denied: join the dialout group");
}

// A line that says it is gone: the help line says so while it is away, and what it covered comes
// back with the line; the first command after its return is answered.
class GoingPort final : public platform::SerialPort {
public:
    GoingPort(std::unique_ptr<platform::SerialPort> inner, const bool& away) : inner_(std::move(inner)), away_(away) {}
    bool write_byte(std::uint8_t b, platform::Nanos d) override { return away_ ? false : inner_->write_byte(b, d); }
    bool byte_waiting() override { return !away_ && inner_->byte_waiting(); }
    int read_byte(platform::Nanos d) override
    {
        if (away_) {
            platform::clock().sleep_until(d);
            return -1;
        }
        return inner_->read_byte(d);
    }
    bool gone() const override { return away_; }
    std::string gone_reason() const override { return "line hung up: device gone or closed"; }
    void set_rts(bool on) override { inner_->set_rts(on); }
    bool drain(platform::Nanos d) override { return away_ ? false : inner_->drain(d); }
    long baud() const override { return inner_->baud(); }
    std::string describe() const override { return "going"; }

private:
    std::unique_ptr<platform::SerialPort> inner_;
    const bool& away_;
};

TEST_F(NotesTest, LineThatGoesShowsWhyOnTheHelpLineUntilItIsBack)
{
    use_network("model=6831 address=0x01 range=0x05\n");
    bool away = false;
    platform::set_port_opener(
        [&](const std::string&, long baud, std::string& why) -> std::unique_ptr<platform::SerialPort> {
            if (away) {
                why = "no such device";
                return nullptr;
            }
            return std::make_unique<GoingPort>(platform::make_sim_port(*net, baud), away);
        });
    ASSERT_EQ(open_current_line(), 1);
    draw_main_screen();
    show_help_line("Display Input/output data from TAVO modules");
    char buffer[kCommandBuffer] = "$012\r";
    transact(buffer);
    ASSERT_EQ(Link.CommStatus, CommOk);

    away = true;
    std::strcpy(buffer, "$012\r");
    transact(buffer);  // closed and tried again at once: still away
    EXPECT_EQ(Link.CommStatus, CommNoReply);
    expect_text(3, 25, "COM1 is gone (sim1: no such device): trying it again each second ..");
    expect_colours(3, 70, 25, 14, 3);
    const auto before = clock.now();
    std::strcpy(buffer, "$012\r");
    transact(buffer);  // not yet a second: no try, but the time of a silent line
    EXPECT_GT(clock.now(), before);
    EXPECT_EQ(Link.CommStatus, CommNoReply);

    away = false;
    clock.advance(kSecond);
    std::strcpy(buffer, "$012\r");
    transact(buffer);
    EXPECT_EQ(Link.CommStatus, CommOk);
    expect_text(3, 25, "Display Input/output data from TAVO modules");
    expect_colours(3, 50, 25, 14, 3);
}

}  // namespace
