// tavo-sim: serves a simulated module network on a pseudo-terminal or a loopback TCP port.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include "platform/tty_speed.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "default_network.hpp"
#include "line_server.hpp"
#include "network_file.hpp"
#include "params.hpp"
#include "platform/printable.hpp"
#include "test_images.hpp"

namespace {

// Carries a stop from the signal handler into the poll loops: on_stop writes to end 1, while
// serve_tcp polls end 0 and both servers hand it to serve_line. A signal that lands just before a
// poll is not lost, because its byte is already waiting in the pipe.
int StopPipe[2] = {-1, -1};

void on_stop(int)
{
    // Only async-signal-safe calls are allowed in a handler, and write is one. The byte's value
    // carries nothing; that the pipe becomes readable is the message.
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(StopPipe[1], &c, 1);
}

void install_stop_handlers()
{
    // Non-blocking, so a burst of signals that fills the pipe makes the handler's write fail
    // instead of hang. A full pipe is readable already, so no stop is lost.
    if (::pipe2(StopPipe, O_CLOEXEC | O_NONBLOCK) != 0) std::exit(1);
    struct sigaction sa {};
    sa.sa_handler = on_stop;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &sa, nullptr);
    // With SIGPIPE ignored, writing to a client that has hung up returns EPIPE instead of ending
    // the simulator.
    signal(SIGPIPE, SIG_IGN);
}

constexpr const char* kUsage =
    "usage: tavo-sim --pty PATH [--network FILE]\n"
    "       tavo-sim --tcp PORT [--baud N] [--network FILE]\n"
    "       tavo-sim --list [--network FILE]\n"
    "       tavo-sim --write-images DIR\n"
    "       tavo-sim --help | --version\n";
constexpr const char* kSimVersion = "3.04";

// A mistake: the reason and the usage on standard error, exit 2.
int usage(const char* why)
{
    // why may quote an argument: shown escaped, as every outside text.
    std::fprintf(stderr, "tavo-sim: %s\n%s", platform::printable(why).c_str(), kUsage);
    // Returned rather than exited with, so main can write "return usage(...)"; only its value
    // lambda passes the status to exit.
    return 2;
}

// Makes a pseudo-terminal, points a symbolic link at its slave side and serves the master until
// serve_line ends. The kernel picks the slave's name, so the link gives the program a fixed path
// to open.
int serve_pty(sim::Network& net, const std::string& path)
{
    // O_NOCTTY keeps the new terminal from becoming the simulator's controlling terminal.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::fprintf(stderr, "tavo-sim: cannot create a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    // ptsname returns a static buffer, so the name is copied at once.
    std::string slave = ::ptsname(master);
    // Held open so that the line stays up while the program closes and opens it again.
    int keep = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw mode matters because a new terminal echoes input and translates line ends, which would
    // corrupt the module traffic. 9600 is only the starting rate.
    termios t{};
    if (keep < 0 || ::tcgetattr(keep, &t) != 0) {
        std::fprintf(stderr, "tavo-sim: cannot open %s: %s\n", slave.c_str(), std::strerror(errno));
        return 1;
    }
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, B9600);
    ::tcsetattr(keep, TCSANOW, &t);

    // lstat looks at the link itself. stat would follow it, and a link left by an earlier run to a
    // slave that is gone would seem not to exist, so the symlink call below would fail.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        // Only a link is replaced; a regular file, folder or device at the path is left alone and
        // ends the run with 1.
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "tavo-sim: %s exists and is not a link\n", platform::printable(path).c_str());
            return 1;
        }
        ::unlink(path.c_str());
    }
    if (::symlink(slave.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "tavo-sim: cannot link %s: %s\n", platform::printable(path).c_str(), std::strerror(errno));
        return 1;
    }
    // Printed once the link exists, so a script that waits for this line can open the path
    // straight away. The flush is needed because stdout into a pipe is block-buffered.
    std::printf("ready pty %s -> %s (%zu modules)\n", platform::printable(path).c_str(), slave.c_str(), net.size());
    std::fflush(stdout);
    // The master reports the termios of the slave: the rate the program set.
    auto rate = [master] {
        // Asked afresh at each call, so a rate changed in mid-run is seen; 0 stands for a rate
        // that could not be read.
        termios now{};
        return ::tcgetattr(master, &now) == 0 ? platform::rate_of_speed(::cfgetospeed(&now)) : 0L;
    };
    sim::ServeEnd end = sim::serve_line(net, master, rate, StopPipe[0]);
    ::unlink(path.c_str());
    return end == sim::ServeEnd::failed ? 1 : 0;
}

// Serves one client after another on 127.0.0.1. The same network object serves them all, so module
// state carries over from one connection to the next.
int serve_tcp(sim::Network& net, int port, long baud)
{
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port 0 lets the kernel choose a free port; getsockname below reads the choice back into a,
    // so the ready line shows the real number.
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 1) != 0) {
        std::fprintf(stderr, "tavo-sim: cannot listen on port %d: %s\n", port, std::strerror(errno));
        return 1;
    }
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    std::printf("ready tcp 127.0.0.1:%d at %ld baud (%zu modules)\n", ntohs(a.sin_port), baud, net.size());
    std::fflush(stdout);
    for (;;) {
        pollfd fds[2] = {{s, POLLIN, 0}, {StopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            // A signal interrupts the poll; the next round finds the handler's byte in the pipe
            // and returns 0.
            if (errno == EINTR) continue;
            return 1;
        }
        // Looked at before the listening socket, so a stop wins over a client that is waiting at
        // the same moment.
        if (fds[1].revents) return 0;
        int c = ::accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A TCP stream has no line rate of its own, so the --baud value is reported for the whole
        // connection.
        sim::ServeEnd end = sim::serve_line(
            net, c, [baud] { return baud; }, StopPipe[0]);
        ::close(c);
        // After any other end, a failed one included, the loop waits for the next client.
        if (end == sim::ServeEnd::stopped) return 0;
    }
}

}  // namespace

// Reads the options from left to right, then lists or serves one network. --help, --version and
// --write-images act as soon as they are reached, so a mistake before them is reported first.
int main(int argc, char** argv)
{
    std::string pty, network_file;
    // -1 means --tcp was not given, since 0 is a valid port.
    int tcp_port = -1;
    long baud = 9600;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read a value as an
        // option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) std::exit(usage((a + " needs a value").c_str()));
            return argv[++i];
        };
        if (a == "--pty") pty = value();
        else if (a == "--tcp") {
            // Read whole, never wrapped: a port past an int is no port, not some other one.
            const std::string v = value();
            const auto port = sim::parse_integer(v, 0, 65535);
            if (!port) return usage(("bad port '" + v + "' (0 to 65535)").c_str());
            tcp_port = int(*port);
        } else if (a == "--baud") {
            const std::string v = value();
            // The bounds alone are not enough: a number between them that has no baud code is
            // refused too.
            const auto rate = sim::parse_integer(v, 1, 115200);
            if (!rate || sim::baud_code_of(*rate) < 0)
                return usage(("bad baud rate '" + v + "' (1200 to 115200)").c_str());
            baud = *rate;
        } else if (a == "--network") network_file = value();
        else if (a == "--list") list = true;
        else if (a == "--write-images") {
            // A pair of images for trying the base unit's firmware download against the simulation.
            const std::string dir = value();
            // Exactly the program name, the option and its folder make 3; one more option on
            // either side is refused.
            if (argc != 3) return usage("--write-images takes only its folder");
            std::string why;
            if (!sim::write_test_images(dir, why)) {
                std::fprintf(stderr, "tavo-sim: %s\n", platform::printable(why).c_str());
                return 1;
            }
            std::printf("test images written: %s/download.img (%zu bytes), %s/rsrom.img (%zu bytes)\n",
                        platform::printable(dir).c_str(), sim::kFirstImageBytes, platform::printable(dir).c_str(),
                        sim::kFirmwareBytes);
            return 0;
        } else if (a == "--help") return std::fputs(kUsage, stdout) < 0 ? 1 : 0;
        else if (a == "--version") return std::printf("tavo-sim %s\n", kSimVersion) < 0 ? 1 : 0;
        else return usage(("unknown option " + a).c_str());
    }
    // Each bool adds 0 or 1: no mode gives 0, --pty with --list gives 2, and both are refused. An
    // empty --pty path counts as not given.
    if (list + !pty.empty() + (tcp_port >= 0) != 1) return usage("give one of --pty, --tcp, --list");

    std::unique_ptr<sim::Network> net;
    if (network_file.empty()) {
        net = sim::default_network();
    } else {
        std::string why;
        net = sim::load_network(network_file, why);
        if (!net) {
            std::fprintf(stderr, "tavo-sim: %s\n", why.c_str());
            return 1;
        }
    }
    if (list) {
        // A name or firmware text may hold any byte: shown escaped, as every outside text.
        for (std::size_t i = 0; i < net->size(); ++i)
            std::printf("%s\n", platform::printable(sim::module_line(net->module(i))).c_str());
        return 0;
    }
    // Must come before either server starts: until then StopPipe[0] is -1, which poll ignores, so
    // no stop would be noticed.
    install_stop_handlers();
    return pty.empty() ? serve_tcp(*net, tcp_port, baud) : serve_pty(*net, pty);
}
