// tavo-sim end to end: a real pseudo-terminal with real termios, and a loopback TCP port.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/clock.hpp"
#include "unit/sim_wire.hpp"
#include "unit/temp_dir.hpp"

namespace {

constexpr platform::Nanos kSecond = 1'000'000'000;

platform::Nanos now() { return platform::RealClock().now(); }

// The simulator is looked for beside the running test binary, so the working directory does not
// matter. readlink adds no terminating zero, so the string is built from the length it returns. If
// the link cannot be read, "./x" leads to "./tavo-sim".
std::string sim_binary()
{
    char self[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string("./x");
    return dir.substr(0, dir.rfind('/')) + "/tavo-sim";
}

// Reads until a CR (or the end of `wait`); what came.
std::string read_until_cr(int fd, platform::Nanos wait)
{
    std::string got;
    platform::Nanos deadline = now() + wait;
    while (got.empty() || got.back() != '\r') {
        platform::Nanos left = deadline - now();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // The + 1 keeps a remainder under 1 ms from becoming a timeout of 0, which would spin
        // without waiting. A timeout or an interrupted poll goes round again, and the deadline
        // check ends the loop.
        if (poll(&p, 1, static_cast<int>(left / 1'000'000) + 1) <= 0) continue;
        char c;
        // One byte at a time, so that whatever follows the CR stays in the descriptor for the next
        // call.
        if (read(fd, &c, 1) != 1) break;
        got.push_back(c);
    }
    return got;
}

// tavo-sim as a child; its "ready" line is kept.
struct SimProcess {
    // Above 0 while there is a child to stop and reap; stop() sets it back to -1, which keeps the
    // destructor from signalling it again.
    pid_t pid = -1;
    int out = -1;
    std::string ready;

    // Returns once the child has printed a line, closed its output or let five seconds pass. A
    // program that could not be started leaves ready empty, so a test has to check ready before it
    // talks to the simulator.
    explicit SimProcess(std::vector<std::string> args)
    {
        int p[2];
        if (pipe(p) != 0) return;
        std::string bin = sim_binary();
        pid = fork();
        if (pid == 0) {
            dup2(p[1], 1);
            close(p[0]);
            std::vector<char*> argv{bin.data()};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        // The parent gives up its write end, or a child that died early would not show as end of
        // file on out.
        close(p[1]);
        out = p[0];
        ready = read_line(out, 5 * kSecond);
    }
    static std::string read_line(int fd, platform::Nanos wait)
    {
        std::string s;
        platform::Nanos deadline = now() + wait;
        while (s.empty() || s.back() != '\n') {
            platform::Nanos left = deadline - now();
            pollfd p{fd, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left / 1'000'000) + 1) <= 0) break;
            char c;
            if (read(fd, &c, 1) != 1) break;
            s.push_back(c);
        }
        return s;
    }
    // SIGTERM, then the exit status within two seconds (-1 if it did not end).
    int stop()
    {
        if (pid <= 0) return -1;
        kill(pid, SIGTERM);
        platform::RealClock clock;
        platform::Nanos deadline = clock.now() + 2 * kSecond;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (clock.now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                pid = -1;
                return -1;
            }
            clock.sleep_until(clock.now() + 10'000'000);
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~SimProcess()
    {
        if (pid > 0) stop();
        if (out >= 0) close(out);
    }
};

// Raw mode turns off echo and the translation of CR and newline, which would alter the exchange.
// The asserts leave this function, not the calling test.
void set_rate(int fd, speed_t speed)
{
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    cfmakeraw(&t);
    cfsetspeed(&t, speed);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
}

// Silence comes back as an empty string after half a second, which is how the tests see that a
// module did not hear a command.
std::string talk(int fd, const std::string& command)
{
    std::string line = command + "\r";
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "write failed";
    return read_until_cr(fd, kSecond / 2);
}

}  // namespace

TEST(SimTavoSim, ServesThePtyWithRealTermios)
{
    const test_files::ScopedTempDir dir{"tavo_sim"};
    const std::string link = dir.file("line");
    SimProcess sim({"--pty", link});
    ASSERT_EQ(sim.ready.rfind("ready pty " + link, 0), 0u) << sim.ready;

    int fd = open(link.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    set_rate(fd, B9600);
    EXPECT_EQ(talk(fd, "$012"), "!010E0600\r");
    EXPECT_EQ(talk(fd, simtest::with_sum("$38M")), simtest::with_sum("!386838") + "\r");
    EXPECT_EQ(talk(fd, "$A52"), "");  // at 19200: does not hear 9600
    set_rate(fd, B19200);
    EXPECT_EQ(talk(fd, "$A52"), "!A5090700\r");
    EXPECT_EQ(talk(fd, "$012"), "");
    close(fd);

    EXPECT_EQ(sim.stop(), 0);
    // lstat looks at the link itself; stat would also fail on a link left behind whose terminal is
    // gone.
    struct stat st {};
    EXPECT_NE(lstat(link.c_str(), &st), 0) << "the link is removed on SIGTERM";
}

TEST(SimTavoSim, ServesALoopbackPort)
{
    SimProcess sim({"--tcp", "0", "--baud", "19200"});
    auto colon = sim.ready.find("127.0.0.1:");
    ASSERT_NE(colon, std::string::npos) << sim.ready;
    int port = std::atoi(sim.ready.c_str() + colon + 10);

    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // A socket carries no line rate, so --baud gives it: A5 answers at 19200 and 01 stays silent,
    // as over the terminal.
    EXPECT_EQ(talk(s, "$A5M"), "!A56832\r");
    EXPECT_EQ(talk(s, "$012"), "");
    close(s);
    EXPECT_EQ(sim.stop(), 0);
}
