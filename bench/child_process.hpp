#pragma once
// A program the bench runs beside itself: started with fork + exec, ended on every way out of the
// bench (its destructor, SIGINT/SIGTERM/SIGHUP of the bench, and the kernel's parent-death signal
// when the bench is killed outright). Header only: every bench_*.cpp is its own executable.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.hpp"

namespace bench {

inline platform::Nanos seconds(double s) { return platform::Nanos(s * 1e9); }

// Milliseconds for poll() until the deadline, rounded up, at least 0.
inline int poll_ms_until(platform::Nanos deadline)
{
    const platform::Nanos left = deadline - platform::clock().now();
    if (left <= 0) return 0;
    return int(std::min<platform::Nanos>((left + 999'999) / 1'000'000, INT_MAX));
}

namespace detail {
inline volatile sig_atomic_t Children[4] = {0, 0, 0, 0};
inline volatile sig_atomic_t Interrupted = 0;

// The first signal ends the children, whose end then ends every wait of the bench, which cleans up
// on its ordinary way out; a second signal ends the bench at once.
extern "C" inline void end_children(int sig)
{
    if (Interrupted) {
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    Interrupted = sig;
    for (auto& c : Children)
        if (c > 0) ::kill(pid_t(c), SIGTERM);
}

inline void watch(pid_t pid)
{
    static bool installed = false;
    if (!installed) {
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, end_children);
        installed = true;
    }
    for (auto& c : Children)
        if (c == 0) {
            c = pid;
            return;
        }
}

inline void unwatch(pid_t pid)
{
    for (auto& c : Children)
        if (c == pid) c = 0;
}
}  // namespace detail

// The signal that interrupted the bench, or 0.
inline int interrupted() { return detail::Interrupted; }

class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    // Starts argv[0] with argv; `in_child` runs in the child before exec (redirections, session).
    bool start(const std::vector<std::string>& argv, const std::function<void()>& in_child, std::string& why)
    {
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) {
            why = "fork failed";
            return false;
        }
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(127);  // the bench is already gone
            if (in_child) in_child();
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            std::perror(args[0]);
            ::_exit(127);
        }
        pid_ = pid;
        detail::watch(pid);
        pidfd_ = int(::syscall(SYS_pidfd_open, pid, 0));
        return true;
    }

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0; }

    // Waits for the end until the deadline: true with the wait status and the child's rusage.
    bool wait_exit(platform::Nanos deadline, int& status, rusage* usage = nullptr)
    {
        if (pid_ <= 0) return false;
        rusage ru{};
        for (;;) {
            const pid_t r = ::wait4(pid_, &status, WNOHANG, &ru);
            if (r == pid_) break;
            if (r < 0) return false;
            if (platform::clock().now() >= deadline) return false;
            if (pidfd_ >= 0) {
                pollfd p{pidfd_, POLLIN, 0};
                ::poll(&p, 1, poll_ms_until(deadline));
            } else {
                platform::clock().sleep_until(std::min(deadline, platform::clock().now() + 10'000'000));
            }
        }
        if (usage) *usage = ru;
        forget();
        return true;
    }

    // SIGTERM, up to two seconds for the end, then SIGKILL.
    void stop()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        if (wait_exit(platform::clock().now() + seconds(2), status)) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        forget();
    }

private:
    void forget()
    {
        detail::unwatch(pid_);
        pid_ = -1;
        if (pidfd_ >= 0) ::close(pidfd_);
        pidfd_ = -1;
    }

    pid_t pid_ = -1;
    int pidfd_ = -1;
};

// A directory of the bench's own under the temporary directory, removed with the object.
class TempDir {
public:
    TempDir()
    {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/tavo-bench.XXXXXX";
        if (::mkdtemp(templ.data())) path_ = templ;
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A program of the build: the path given, or the one beside this bench's executable.
inline std::string build_program(int argc, char** argv, const char* name)
{
    if (argc > 1 && argv[1][0] != '\0') return argv[1];
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return name;
    return (self.parent_path() / name).string();
}

// The whole of a small text file ("" when it cannot be read).
inline std::string file_text(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
}

// Starts tavo-sim with `args` (after the program's path), its output in the file `out`, and waits
// until it has said "ready" there, within ten seconds. False with the reason otherwise.
inline bool start_sim(Child& sim, const std::string& sim_path, const std::vector<std::string>& args,
                      const std::string& out, std::string& why)
{
    std::vector<std::string> argv{sim_path};
    argv.insert(argv.end(), args.begin(), args.end());
    const bool started = sim.start(
        argv,
        [&] {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0) ::_exit(126);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        },
        why);
    if (!started) return false;
    const platform::Nanos deadline = platform::clock().now() + seconds(10);
    for (;;) {
        if (file_text(out).find("ready") != std::string::npos) return true;
        int status = 0;
        if (platform::clock().now() >= deadline || sim.wait_exit(platform::clock().now(), status)) break;
        platform::clock().sleep_until(std::min(deadline, platform::clock().now() + 20'000'000));
    }
    why = "tavo-sim did not get ready within 10 s: " + file_text(out);
    return false;
}

}  // namespace bench
