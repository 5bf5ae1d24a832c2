/*
 * Turns SIGINT, SIGTERM or a key press into a state that a working loop can poll, and SIGPIPE into
 * a failed write. The handler only stores the signal number; asked() looks at that first and then
 * at the keyboard, without waiting. The old handlers and terminal settings are kept in file-level
 * variables, so only one StopRequests may be alive at a time.
 */
#include "batch/stop_request.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t Signalled = 0;

void on_signal(int s) { Signalled = s; }

struct sigaction OldInt {
}, OldTerm{};
termios OldTerminal{};
bool TerminalChanged = false;

}  // namespace

StopRequests::StopRequests(bool keys)
{
    // Cleared before the handlers go in, so a signal from an earlier run does not stop this one.
    Signalled = 0;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a wait in poll() returns at once.
    ::sigaction(SIGINT, &sa, &OldInt);
    ::sigaction(SIGTERM, &sa, &OldTerm);
    keys_ = keys && ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &OldTerminal) == 0;
    if (keys_) {
        termios t = OldTerminal;
        t.c_lflag &= tcflag_t(~(ICANON | ECHO));
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        TerminalChanged = ::tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0;
    }
}

StopRequests::~StopRequests()
{
    if (TerminalChanged) ::tcsetattr(STDIN_FILENO, TCSANOW, &OldTerminal);
    TerminalChanged = false;
    ::sigaction(SIGINT, &OldInt, nullptr);
    ::sigaction(SIGTERM, &OldTerm, nullptr);
}

bool StopRequests::asked()
{
    if (Signalled) return true;
    // A key seen once stays seen, and no further input is taken.
    if (!keys_ || key_seen_) return key_seen_;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
        char c;
        key_seen_ = ::read(STDIN_FILENO, &c, 1) == 1;
    }
    return key_seen_;
}

int StopRequests::signal() const { return int(Signalled); }

PipeSignalIgnored::PipeSignalIgnored()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old_);
}

PipeSignalIgnored::~PipeSignalIgnored() { ::sigaction(SIGPIPE, &old_, nullptr); }
