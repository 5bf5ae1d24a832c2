#include "platform/exit_guard.hpp"

#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstdlib>

namespace platform {

namespace {

// A fixed table, never reallocated, so that a signal handler can walk it while the program adds a
// step. A slot is live while id != 0; its function is replaced only when the slot is taken again.
constexpr int kMaxSteps = 32;

struct Step {
    std::function<void()> fn;
    volatile std::sig_atomic_t id = 0;
    volatile std::sig_atomic_t done = 0;
    volatile std::sig_atomic_t running = 0;
    bool safe = false;
};

Step steps[kMaxSteps];
int next_id = 1;
bool installed = false;

// Runs the newest step not yet run, until none is left. A step is marked before it runs, so a signal
// or a nested exit in the middle of it never runs it twice.
void run_steps(bool safe_only)
{
    for (;;) {
        int best = -1;
        for (int i = 0; i < kMaxSteps; ++i) {
            const Step& s = steps[i];
            if (s.id == 0 || s.done || (safe_only && !s.safe)) continue;
            if (best < 0 || s.id > steps[best].id) best = i;
        }
        if (best < 0) return;
        Step& s = steps[best];
        s.done = 1;
        s.running = 1;
        s.fn();
        s.running = 0;
    }
}

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// A crash still ends as a crash (core dump and all), but with the terminal given back first.
constexpr int kCrashSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

extern "C" void on_end_signal(int sig)
{
    run_steps(true);
    _exit(128 + sig);
}

extern "C" void on_crash_signal(int sig)
{
    run_steps(true);
    std::signal(sig, SIG_DFL);
    raise(sig);  // delivered with the default action once the handler returns
}

extern "C" void on_exit_hook() { run_restores(); }

void install(int sig, void (*handler)(int))
{
    // A signal the program was started to ignore (nohup, a background job) stays ignored.
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    for (int s : kEndSignals) sigaddset(&sa.sa_mask, s);
    for (int s : kCrashSignals) sigaddset(&sa.sa_mask, s);
    sigaction(sig, &sa, nullptr);
}

}  // namespace

int add_restore(std::function<void()> step, bool signal_safe)
{
    for (Step& s : steps) {
        if (s.id != 0 || s.running) continue;
        s.fn = std::move(step);
        s.safe = signal_safe;
        s.done = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        s.id = next_id++;
        return s.id;
    }
    // The table holds far more steps than the program registers; running out is a programming fault.
    std::abort();
}

void remove_restore(int id)
{
    if (id == 0) return;
    for (Step& s : steps)
        if (s.id == id) s.id = 0;
}

void run_restores() { run_steps(false); }

void install_exit_guard()
{
    if (installed) return;
    installed = true;
    std::atexit(on_exit_hook);
    for (int s : kEndSignals) install(s, on_end_signal);
    for (int s : kCrashSignals) install(s, on_crash_signal);
}

}  // namespace platform
