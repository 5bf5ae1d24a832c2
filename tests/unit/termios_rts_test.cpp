// RTS around each command on a termios device with modem control: raised before the first byte,
// dropped only after the drain, and left alone while the kernel's RS-485 mode drives it. A pty has
// no modem lines, so the device's are faked under the real pty (modem_line_fake).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/line.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "platform/serial_port.hpp"
#include "platform/termios_port.hpp"
#include "unit/modem_line_fake.hpp"

namespace {

class TermiosRtsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_clock(nullptr);
        char name[128];
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        reset_link_state();
        calibrate_loop_speed();
        Link.ComPaths[0] = name;
        platform::set_port_opener(platform::open_termios_port);
        device_ = &modemfake::install(name);
    }
    void TearDown() override
    {
        reset_link_state();
        modemfake::uninstall();
        platform::set_port_opener({});
        close(master_);
        close(slave_);
    }
    // Whatever reached the far end so far.
    std::string far_end()
    {
        std::string got;
        char buf[256];
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, 20) > 0) {
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, std::size_t(n));
        }
        return got;
    }
    // The events of one command, a drain's repeated queue tests counted once.
    std::vector<std::string> command_events(const char* command)
    {
        device_->events.clear();
        EXPECT_EQ(send_command(command), 1);
        std::vector<std::string> e = device_->events;
        e.erase(std::unique(e.begin(), e.end(),
                            [](const std::string& a, const std::string& b) { return a == "OUTQ" && b == "OUTQ"; }),
                e.end());
        return e;
    }

    int master_ = -1, slave_ = -1;
    modemfake::Device* device_ = nullptr;
};

TEST_F(TermiosRtsTest, RtsRisesBeforeTheFirstByteAndFallsAfterTheDrain)
{
    device_->modem_bits = TIOCM_DTR;
    ASSERT_EQ(open_line_8n1(0, 9600), 1) << Link.LastOpenError;
    EXPECT_NE(device_->modem_bits & TIOCM_RTS, 0);  // on from the open until the first command is done
    far_end();                                      // the echo probes

    set_pre_chars("~");
    const std::vector<std::string> expected = {"RTS+", "w:~", "w:$", "w:0", "w:1", "w:M", "w:\r", "OUTQ", "RTS-"};
    EXPECT_EQ(command_events("$01M\r"), expected);
    EXPECT_EQ(device_->modem_bits & TIOCM_RTS, 0);
    EXPECT_EQ(far_end(), "~$01M\r");
    EXPECT_EQ(command_events("$01M\r"), expected);  // and again for the next command

    close_line();  // the lines go back as they were found
    EXPECT_EQ(device_->events.back(), "MSET");
    EXPECT_EQ(device_->modem_bits, TIOCM_DTR);
}

TEST_F(TermiosRtsTest, KernelRs485ModeKeepsTheProgramOffRts)
{
    struct Case {
        const char* what;
        bool enabled;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"kernel RS-485 on", true, {"w:$", "w:0", "w:1", "w:M", "w:\r", "OUTQ"}},
        {"kernel RS-485 off", false, {"RTS+", "w:$", "w:0", "w:1", "w:M", "w:\r", "OUTQ", "RTS-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device_->has_rs485 = true;
        device_->rs485_enabled = c.enabled;
        device_->modem_bits = 0;
        device_->events.clear();
        ASSERT_EQ(open_line_8n1(0, 9600), 1) << Link.LastOpenError;
        EXPECT_EQ(std::count(device_->events.begin(), device_->events.end(), "RTS+"), c.enabled ? 0 : 1);
        far_end();
        EXPECT_EQ(command_events("$01M\r"), c.events);
        close_line();
        EXPECT_EQ(std::count(device_->events.begin(), device_->events.end(), "RS485-SET"), 0);  // unchanged
    }
}

}  // namespace
