// The real program at its main menu, on a pseudo-terminal of our own at 80 x 25: CPU time while it
// idles 5 s (goal below 1 %), terminal bytes for one move of the menu highlight against a full
// repaint, and peak resident memory (goal at most 16 MB). It then quits with q, Enter and must exit 0.
//
//   bench_program_idle [TAVO-UTIL]     default: tavo-util beside this bench
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "child_process.hpp"

using platform::Nanos;

namespace {

constexpr Nanos kQuiet = 300'000'000;  // no byte for this long: the program has finished drawing
const winsize kSize = {25, 80, 0, 0};

// What the program writes on the master side, read as it comes so that it never blocks on a full pty.
class Terminal {
public:
    explicit Terminal(int master) : fd_(master) {}

    struct Result {
        long bytes = 0;
        bool seen = false;
    };

    // Reads until `text` has come (when given), then until the output has been quiet for kQuiet, or
    // the deadline. With want_output, quiet counts only from the first byte.
    Result read_until(Nanos deadline, const char* text = nullptr, bool want_output = true)
    {
        Result r;
        const std::size_t from = log_.size();
        Nanos last = platform::clock().now();
        bool any = false;
        for (;;) {
            const Nanos now = platform::clock().now();
            const bool text_done = !text || log_.find(text, from) != std::string::npos;
            r.seen = text && text_done;
            if (now >= deadline || eof_) break;
            Nanos until = deadline;
            if (text_done && (any || !want_output)) {
                if (now - last >= kQuiet) break;
                until = std::min(until, last + kQuiet);
            }
            pollfd p{fd_, POLLIN, 0};
            const int n = ::poll(&p, 1, bench::poll_ms_until(until));
            if (n < 0 && errno != EINTR) {
                eof_ = true;
                break;
            }
            if (n <= 0) continue;
            char buf[4096];
            const ssize_t got = ::read(fd_, buf, sizeof buf);
            if (got <= 0) {  // EIO: every slave descriptor is closed, the program has ended
                if (got < 0 && errno == EINTR) continue;
                eof_ = true;
                break;
            }
            log_.append(buf, std::size_t(got));
            r.bytes += got;
            any = true;
            last = platform::clock().now();
        }
        return r;
    }

    // Reads for a fixed time, counting what comes.
    long read_for(Nanos duration)
    {
        const Nanos end = platform::clock().now() + duration;
        long bytes = 0;
        while (!eof_ && platform::clock().now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, bench::poll_ms_until(end)) <= 0) continue;
            char buf[4096];
            const ssize_t got = ::read(fd_, buf, sizeof buf);
            if (got <= 0) {
                eof_ = got == 0 || errno != EINTR;
                continue;
            }
            log_.append(buf, std::size_t(got));
            bytes += got;
        }
        return bytes;
    }

    bool send(const char* keys)
    {
        const std::size_t n = std::strlen(keys);
        return ::write(fd_, keys, n) == ssize_t(n);
    }

    bool ended() const { return eof_; }
    bool has(const char* text) const { return log_.find(text) != std::string::npos; }

private:
    int fd_;
    std::string log_;
    bool eof_ = false;
};

// CPU time of every thread of the process in nanoseconds: the scheduler's own count where the kernel
// keeps it, else user + system time in clock ticks. -1 when the process is gone.
Nanos cpu_nanos(pid_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid);
    std::error_code ec;
    Nanos sum = 0;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator(dir + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        long long on_cpu = 0;
        if (!(in >> on_cpu)) {
            any = false;
            break;
        }
        sum += on_cpu;
        any = true;
    }
    if (any) return sum;
    std::ifstream in(dir + "/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    const auto close_paren = line.rfind(')');
    if (close_paren == std::string::npos) return -1;
    std::istringstream rest(line.substr(close_paren + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {  // fields 14 and 15 of the whole line
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return Nanos((utime + stime) * (1'000'000'000LL / sysconf(_SC_CLK_TCK)));
}

// A "Vm..." line of /proc/PID/status in kB, or -1.
long status_kb(pid_t pid, const char* key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

int fail(const char* what)
{
    if (bench::interrupted()) {
        std::fprintf(stderr, "bench_program_idle: interrupted\n");
        return 128 + bench::interrupted();
    }
    std::fprintf(stderr, "bench_program_idle: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string program = bench::build_program(argc, argv, "tavo-util");
    if (::access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_program_idle: no program at %s (give its path)\n", program.c_str());
        return 1;
    }
    bench::TempDir tmp;
    if (!tmp.ok()) return fail("cannot make a temporary directory");
    const std::string network = tmp.path() + "/empty.net";
    std::ofstream(network) << "# nobody here: the first search ends at once\n";

    int master = -1, slave = -1;
    winsize size = kSize;
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return fail("openpty failed");
    ::fcntl(master, F_SETFD, FD_CLOEXEC);

    bench::Child child;
    std::string why;
    const bool started = child.start(
        {program, "--simulate=" + network},
        [&] {
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
            ::ioctl(slave, TIOCSWINSZ, &kSize);
            ::dup2(slave, 0);
            ::dup2(slave, 1);
            ::dup2(slave, 2);
            if (slave > 2) ::close(slave);
            ::close(master);
            if (::chdir(tmp.path().c_str()) != 0) ::_exit(126);
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("LANG", "C.UTF-8", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
        },
        why);
    ::close(slave);  // the master reads EOF once the program's side is all closed
    if (!started) {
        ::close(master);
        return fail(why.c_str());
    }

    Terminal term(master);
    auto after = [](double s) { return platform::clock().now() + bench::seconds(s); };
    auto give_up = [&](const char* what) {
        child.stop();
        ::close(master);
        return fail(what);
    };

    if (!term.read_until(after(15), "Press any key").seen) return give_up("the splash did not show within 15 s");
    if (!term.send(" ")) return give_up("cannot send a key");
    // The first search of an empty network waits out every address (about half a minute): a key
    // stops it, and a key once the stopped scan waits goes on to the main screen.
    if (!term.read_until(after(15), "Scanning for TAVO modules").seen)
        return give_up("the scan did not start within 15 s");
    if (!term.send("x")) return give_up("cannot send a key");
    Terminal::Result first;
    for (int i = 0; i < 40 && !first.seen; ++i) {
        const Terminal::Result r = term.read_until(after(0.25), "Modules found");
        first.bytes += r.bytes;
        first.seen = r.seen;
        if (!first.seen && !term.send("y")) return give_up("cannot send a key");
    }
    if (!first.seen) return give_up("the main screen did not show after the scan was stopped");

    // (a) idle CPU at the main menu.
    const Nanos cpu0 = cpu_nanos(child.pid());
    const Nanos t0 = platform::clock().now();
    const long idle_bytes = term.read_for(bench::seconds(5));
    const Nanos cpu1 = cpu_nanos(child.pid());
    const Nanos wall = platform::clock().now() - t0;
    if (cpu0 < 0 || cpu1 < 0 || term.ended() || bench::interrupted()) return give_up("the program ended while idling");

    // (c) peak resident memory, read at the menu.
    const long hwm_kb = status_kb(child.pid(), "VmHWM");
    const long rss_kb = status_kb(child.pid(), "VmRSS");

    // (b) one move of the highlight against a full repaint (a resize to the same size redraws all).
    if (!term.send("\x1b[C")) return give_up("cannot send Right");
    // The help line changes to "Search for the installed modules ..."; only the changed part is sent.
    const Terminal::Result move = term.read_until(after(5), "installed modules");
    if (!move.seen) return give_up("Right did not move the highlight within 5 s");
    if (::ioctl(master, TIOCSWINSZ, &kSize) != 0) return give_up("TIOCSWINSZ failed");
    ::kill(child.pid(), SIGWINCH);  // the kernel signals only a size that changed
    const Terminal::Result repaint = term.read_until(after(5));
    if (repaint.bytes == 0) return give_up("no repaint after SIGWINCH within 5 s");

    // Quit: q, then Enter once the box asks.
    if (!term.send("q")) return give_up("cannot send q");
    if (!term.read_until(after(5), "Yes").seen) return give_up("the quit box did not show within 5 s");
    if (!term.send("\r")) return give_up("cannot send Enter");
    term.read_until(after(5), nullptr, false);
    int status = 0;
    rusage ru{};
    if (!child.wait_exit(after(5), status, &ru)) return give_up("the program did not end within 5 s of Enter");
    term.read_until(after(1), nullptr, false);  // whatever was still in the pty
    ::close(master);

    const double cpu_ms = double(cpu1 - cpu0) / 1e6;
    const double wall_s = double(wall) / 1e9;
    const double run_cpu_ms =
        double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    std::printf("tavo-util at its main menu, 80 x 25, TERM=xterm-256color, empty simulated network\n");
    std::printf("  idle CPU:      %.2f ms in %.3f s = %.3f %% of wall time (goal < 1 %%), %ld bytes written\n", cpu_ms,
                wall_s, 100.0 * (cpu_ms / 1e3) / wall_s, idle_bytes);
    std::printf("  menu move:     %ld bytes (Right, one highlight and the help line)\n", move.bytes);
    std::printf("  full repaint:  %ld bytes (SIGWINCH); first main-screen draw %ld bytes\n", repaint.bytes,
                first.bytes);
    std::printf("  move / repaint = %.3f (repaint is %.1f x a move)\n", double(move.bytes) / double(repaint.bytes),
                double(repaint.bytes) / double(move.bytes));
    std::printf("  peak resident: %.2f MB VmHWM (goal <= 16 MB), %.2f MB VmRSS at the menu\n", hwm_kb / 1024.0,
                rss_kb / 1024.0);
    std::printf("  whole run:     %.1f ms CPU (start-up and calibration included), max RSS %.2f MB\n", run_cpu_ms,
                double(ru.ru_maxrss) / 1024.0);
    const bool exited_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::printf("  quit:          %s%s\n",
                exited_ok           ? "exit status 0"
                : WIFEXITED(status) ? "exit status "
                                    : "killed by signal ",
                exited_ok ? "" : std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status)).c_str());
    return exited_ok ? 0 : 1;
}
