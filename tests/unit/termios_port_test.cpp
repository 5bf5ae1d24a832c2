/*
 * Checks the termios serial port on a pty: the port opens the slave by its path, and the test
 * plays the far end on the master. Bytes go in at one end and are compared at the other, while the
 * device's settings and exclusive flag are read through a slave descriptor the test keeps. A port
 * holds the device from opening to destruction, so one must be gone before the same path opens
 * again. Waits take absolute deadlines from the process-wide clock, which the fixture resets
 * before each of its tests.
 */
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/exit_guard.hpp"
#include "platform/termios_port.hpp"
#include "unit/fd_test_io.hpp"

using platform::Nanos;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class TermiosPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_clock(nullptr);
        char name[128];
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        path_ = name;
        // The master starts raw so that the test sees exactly the bytes the port sends.
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    void TearDown() override
    {
        // master_ is -1 when a test has already hung up the line, so it is not closed twice.
        if (master_ >= 0) close(master_);
        close(slave_);
    }
    // May return null after recording the reason as a failure, so callers assert the result before
    // using it.
    std::unique_ptr<platform::SerialPort> open(long baud = 9600)
    {
        std::string why;
        auto p = platform::open_termios_port(path_, baud, why);
        EXPECT_TRUE(p) << why;
        return p;
    }
    // Settings belong to the tty, not to a descriptor, so this reads what the port has set through
    // its own.
    termios slave_termios() const
    {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }

    int master_ = -1;
    int slave_ = -1;  // the test's own hold on the slave keeps the pty alive between opens
    std::string path_;
};

TEST_F(TermiosPortTest, EveryByteValuePassesBothWaysUnchanged)
{
    auto port = open();
    ASSERT_TRUE(port);
    // XON, XOFF, CR, LF, NUL and 0xFF are data here: flow control belongs to the line driver.
    const auto all = fdtest::every_byte();
    ASSERT_TRUE(fdtest::write_all(master_, all));
    EXPECT_EQ(fdtest::read_port(*port, all.size()), all);

    for (auto b : all) ASSERT_TRUE(port->write_byte(b, fdtest::ms_from_now(200)));
    EXPECT_TRUE(port->drain(fdtest::ms_from_now(200)));
    EXPECT_EQ(fdtest::read_bytes(master_, all.size()), all);
}

TEST_F(TermiosPortTest, RawEightNOneAtEachRate)
{
    struct Case {
        long baud;
        speed_t speed;
    };
    const Case cases[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
                          {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
    for (const auto& c : cases) {
        auto port = open(c.baud);
        ASSERT_TRUE(port) << c.baud;
        const termios t = slave_termios();
        EXPECT_EQ(cfgetospeed(&t), c.speed) << c.baud;
        EXPECT_EQ(cfgetispeed(&t), c.speed) << c.baud;
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8)) << c.baud;
        EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u) << c.baud;
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD)) << c.baud;
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | ISTRIP | PARMRK), 0u) << c.baud;
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << c.baud;
        EXPECT_EQ(t.c_oflag & OPOST, 0u) << c.baud;
        EXPECT_EQ(port->baud(), c.baud);
        EXPECT_EQ(port->describe(), "termios " + path_ + " " + std::to_string(c.baud) + " baud");
    }
    // Rates outside the list above are refused, not rounded to a neighbour: 14400 gives neither
    // 9600 nor 19200.
    for (long bad : {0L, 300L, 14400L, 230400L}) {
        std::string why;
        EXPECT_FALSE(platform::open_termios_port(path_, bad, why)) << bad;
        EXPECT_THAT(why, HasSubstr("not offered")) << bad;
    }
}

TEST_F(TermiosPortTest, ReadWaitsUntilTheDeadlineOrTheByte)
{
    auto port = open();
    ASSERT_TRUE(port);
    EXPECT_FALSE(port->byte_waiting());

    Nanos start = platform::clock().now();
    EXPECT_EQ(port->read_byte(start + 40'000'000), -1);
    Nanos took = platform::clock().now() - start;
    EXPECT_GE(took, 40'000'000);
    EXPECT_LT(took, 2'000'000'000);  // bounded, not a hang

    start = platform::clock().now();
    EXPECT_EQ(port->read_byte(start - 1), -1);  // a deadline already past is one look
    EXPECT_LT(platform::clock().now() - start, 2'000'000'000);

    // A byte arriving mid-wait ends the wait then, not at the deadline.
    std::thread sender([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        fdtest::write_all(master_, {0x5A});
    });
    start = platform::clock().now();
    // The byte comes after about 20 ms against a deadline of 5 s; finishing within 4 s shows that
    // the byte ended the wait.
    EXPECT_EQ(port->read_byte(start + 5'000'000'000), 0x5A);
    sender.join();
    EXPECT_LT(platform::clock().now() - start, 4'000'000'000);
}

TEST_F(TermiosPortTest, VirtualClockIsMovedToTheDeadlineOfAWaitThatRanOut)
{
    auto port = open();
    ASSERT_TRUE(port);
    platform::VirtualClock vc;
    vc.set(1'000'000'000);
    platform::set_clock(&vc);
    // Nothing else advances this clock, so the port itself must move it the 5 ms to the deadline,
    // or a caller counting in virtual time would see no time pass.
    EXPECT_EQ(port->read_byte(1'005'000'000), -1);
    EXPECT_EQ(vc.now(), 1'005'000'000);
    // The clock is a local object declared after the port, so it is detached before it goes out of
    // scope and the port is closed.
    platform::set_clock(nullptr);
}

TEST_F(TermiosPortTest, WaitingBytesAreSeenWithoutBlockingAndKeptInOrder)
{
    auto port = open();
    ASSERT_TRUE(port);
    ASSERT_TRUE(fdtest::write_all(master_, {'1', '2', '3'}));
    pollfd p{slave_, POLLIN, 0};  // the pty hands bytes over asynchronously
    ASSERT_EQ(poll(&p, 1, 300), 1);
    EXPECT_TRUE(port->byte_waiting());
    EXPECT_TRUE(port->byte_waiting());  // looking does not consume
    EXPECT_EQ(port->read_byte(0), '1');
    EXPECT_EQ(port->read_byte(0), '2');
    EXPECT_EQ(port->read_byte(0), '3');
    EXPECT_FALSE(port->byte_waiting());
}

// Without modem lines set_rts has nothing to switch; the calls must neither fail the writes around
// them nor put bytes on the line.
TEST_F(TermiosPortTest, PtyHasNoModemControlAndRtsIsHarmless)
{
    auto port = open();
    ASSERT_TRUE(port);
    EXPECT_TRUE(fdtest::has_note(port->open_notes(), "no modem control (pty): no RTS"));
    port->set_rts(true);
    ASSERT_TRUE(port->write_byte('A', fdtest::ms_from_now(100)));
    EXPECT_TRUE(port->drain(fdtest::ms_from_now(100)));
    port->set_rts(false);
    ASSERT_TRUE(port->write_byte('B', fdtest::ms_from_now(100)));
    EXPECT_EQ(fdtest::read_bytes(master_, 2), (std::vector<std::uint8_t>{'A', 'B'}));
}

// Settings no program on this line would use, so that whatever comes back is plainly them.
termios odd_settings(termios t)
{
    // Contradicts raw 8N1 in each of the four flag words, so a setting left behind by the port
    // shows up in the comparison.
    t.c_iflag = ICRNL | IXON | IXOFF | ISTRIP;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CREAD | HUPCL;
    t.c_lflag = ICANON | ECHO | ISIG;
    t.c_cc[VMIN] = 5;
    t.c_cc[VTIME] = 3;
    cfsetspeed(&t, B2400);
    return t;
}

void expect_same_settings(const termios& after, const termios& before)
{
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
}

TEST_F(TermiosPortTest, DeviceSettingsComeBackAfterClose)
{
    const termios odd = odd_settings(slave_termios());
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &odd), 0);
    // Read back rather than reusing odd: tcsetattr succeeds if any of the changes took, so the
    // device may hold something else.
    const termios before = slave_termios();

    auto port = open(19200);
    ASSERT_TRUE(port);
    const termios during = slave_termios();
    EXPECT_EQ(cfgetospeed(&during), speed_t(B19200));
    EXPECT_EQ(during.c_lflag & ICANON, 0u);
    port.reset();

    expect_same_settings(slave_termios(), before);
    // Confirms that the odd speed was really in place, so the match above is not just two default
    // settings.
    EXPECT_EQ(cfgetospeed(&before), speed_t(B2400));
}

TEST_F(TermiosPortTest, SignalRestoreStepPutsTheSettingsBack)
{
    const termios odd = odd_settings(slave_termios());
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &odd), 0);
    const termios before = slave_termios();

    // A child opens the port and is ended by SIGTERM while it holds it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::install_exit_guard();
        std::string why;
        auto port = platform::open_termios_port(path_, 38400, why);
        if (!port) _exit(3);
        raise(SIGTERM);
        // Reached only if SIGTERM did not end the child. _exit runs no destructors, so the port's
        // normal closing cannot put the settings back in place of the signal step.
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The guard ends the process with an exit status, 128 + 15 = 143, rather than letting the
    // signal kill it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    expect_same_settings(slave_termios(), before);
}

TEST_F(TermiosPortTest, SecondOpenIsRefusedWhileTheFirstHoldsThePort)
{
    auto first = open();
    ASSERT_TRUE(first);
    int excl = 0;
    ASSERT_EQ(ioctl(slave_, TIOCGEXCL, &excl), 0);
    EXPECT_EQ(excl, 1);

    std::string why;
    EXPECT_FALSE(platform::open_termios_port(path_, 9600, why));
    EXPECT_THAT(why, StartsWith("in use by another program"));
    // The reason names the holder's process, here this one, as both opens come from the test.
    EXPECT_THAT(why, HasSubstr("pid " + std::to_string(getpid())));
    // The refused open leaves the holder's line alone.
    ASSERT_TRUE(fdtest::write_all(master_, {'k'}));
    EXPECT_EQ(first->read_byte(fdtest::ms_from_now(300)), 'k');

    // Closing must clear the exclusive flag too, which slave_ can still query because it was open
    // beforehand.
    first.reset();
    ASSERT_EQ(ioctl(slave_, TIOCGEXCL, &excl), 0);
    EXPECT_EQ(excl, 0);
    auto again = open();
    EXPECT_TRUE(again);
}

// On Linux TIOCEXCL does not stop a privileged process from opening the tty, so the port cannot
// rely on open() failing and has to notice the flag itself.
TEST_F(TermiosPortTest, ExclusiveHoldByAnotherProgramIsBusyEvenForRoot)
{
    // Another program that took the tty with TIOCEXCL but no lock.
    ASSERT_EQ(ioctl(slave_, TIOCEXCL), 0);
    std::string why;
    EXPECT_FALSE(platform::open_termios_port(path_, 9600, why));
    EXPECT_THAT(why, StartsWith("in use by another program"));
    int excl = 0;
    ASSERT_EQ(ioctl(slave_, TIOCGEXCL, &excl), 0);
    EXPECT_EQ(excl, 1);  // theirs, left as it was
    ioctl(slave_, TIOCNXCL);
}

TEST_F(TermiosPortTest, HungUpLineReadsAsSilence)
{
    auto port = open();
    ASSERT_TRUE(port);
    // Closing the master hangs up the slave. The read must still wait out its 30 ms, so that a
    // caller's timing is the same as on a silent line.
    close(master_);
    master_ = -1;
    const Nanos start = platform::clock().now();
    EXPECT_EQ(port->read_byte(start + 30'000'000), -1);
    EXPECT_GE(platform::clock().now() - start, 30'000'000);
    EXPECT_FALSE(port->write_byte('x', fdtest::ms_from_now(10)));
    EXPECT_FALSE(port->byte_waiting());
    // The notes are not fixed at opening: this one is added once the hang-up is noticed.
    EXPECT_TRUE(fdtest::has_note(port->open_notes(), "line hung up"));
}

TEST_F(TermiosPortTest, WriteGivesUpAtTheDeadlineWhenNobodyReads)
{
    auto port = open(115200);
    ASSERT_TRUE(port);
    // The master never reads: the pty buffer fills and a write must end at its deadline.
    int sent = 0;
    bool refused = false;
    Nanos took = 0;
    // The cap ends the loop if no write is ever refused. took keeps the time of the last write,
    // the refused one.
    while (sent < 1'000'000 && !refused) {
        const Nanos start = platform::clock().now();
        refused = !port->write_byte('z', start + 20'000'000);
        took = platform::clock().now() - start;
        ++sent;
    }
    ASSERT_TRUE(refused);
    EXPECT_GE(took, 20'000'000);
    EXPECT_LT(took, 2'000'000'000);
}

TEST(TermiosPortOpen, ReasonsForDevicesThatCannotServe)
{
    char file[] = "/tmp/tavo-port-test-XXXXXX";
    const int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    struct Case {
        std::string path;
        const char* why;
    };
    // Listed after mkstemp, which writes the real name over the Xs in the array.
    const Case cases[] = {
        {"/dev/tavo-no-such-tty", "no such device"},
        {"/nonexistent-dir/ttyUSB0", "no such device"},
        {"/dev/null", "not a serial device"},
        {file, "not a serial device"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(platform::open_termios_port(c.path, 9600, why)) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
    unlink(file);
}

TEST(TermiosPortOpen, PermissionReasonNamesTheGroup)
{
    if (geteuid() == 0) GTEST_SKIP() << "root opens any device";
    int m = -1, s = -1;
    char name[128];
    ASSERT_EQ(openpty(&m, &s, name, nullptr, nullptr), 0);
    // Mode 0 shuts out the owner as well, but not root, hence the skip above.
    ASSERT_EQ(chmod(name, 0), 0);
    std::string why;
    EXPECT_FALSE(platform::open_termios_port(name, 9600, why));
    EXPECT_THAT(why, StartsWith("permission denied"));
    EXPECT_THAT(why, HasSubstr("sudo usermod -aG"));
    close(s);
    close(m);
}

}  // namespace
