#include "platform/terminal_keys.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr Nanos kEscDelay = Nanos(kEscDelayMillis) * 1'000'000;

// SIGWINCH reaches the poll through a pipe.
int winch_pipe[2] = {-1, -1};
struct sigaction old_winch {};

extern "C" void on_winch(int)
{
    // The signal can land between a failed call and its check of errno in the interrupted code,
    // and write may change errno.
    int saved = errno;
    if (winch_pipe[1] >= 0) {
        ssize_t n = write(winch_pipe[1], "w", 1);
        (void)n;  // a full pipe already says a resize is waiting
    }
    errno = saved;
}

}  // namespace

bool TerminalKeySource::start(std::string& why)
{
    if (started_) return true;
    if (winch_pipe[0] >= 0) {
        why = "another terminal keyboard is already started";
        return false;
    }
    if (pipe2(winch_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        why = std::string("cannot watch the terminal size: ") + std::strerror(errno);
        winch_pipe[0] = winch_pipe[1] = -1;
        return false;
    }
    struct sigaction sa {};
    sa.sa_handler = on_winch;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, &old_winch);
    started_ = true;
    return true;
}

void TerminalKeySource::stop()
{
    if (!started_) return;
    // The former action returns before the pipe closes, so a late SIGWINCH does not write to a
    // closed descriptor.
    sigaction(SIGWINCH, &old_winch, nullptr);
    ::close(winch_pipe[0]);
    ::close(winch_pipe[1]);
    winch_pipe[0] = winch_pipe[1] = -1;
    started_ = false;
}

void TerminalKeySource::take(const std::vector<DecodedKey>& keys)
{
    if (screen_hidden()) return;
    for (const DecodedKey& k : keys) {
        if (k.extended) {
            raw_.push_back(0);
            // An extended code carries 128 on top of the scan code: 200 is queued as 0, then 72.
            raw_.push_back(k.code - 128);
        } else {
            raw_.push_back(k.code);
        }
    }
}

void TerminalKeySource::resolve_expired_esc()
{
    if (!decoder_.pending() || clock().now() < esc_deadline_) return;
    std::vector<DecodedKey> keys;
    decoder_.timeout(keys);
    take(keys);
}

void TerminalKeySource::read_input(Nanos arrived_after)
{
    unsigned char buf[256];
    for (;;) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            std::vector<DecodedKey> keys;
            for (ssize_t i = 0; i < n; ++i) decoder_.feed(buf[i], keys);
            take(keys);
            if (decoder_.pending()) esc_deadline_ = arrived_after + kEscDelay;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            quiet_since_ = clock().now();
            return;
        }
        lost_ = true;  // end of file, or the terminal hung up (EIO)
        return;
    }
}

void TerminalKeySource::pump(Nanos until)
{
    Nanos now = clock().now();
    Nanos wake = until;
    if (decoder_.pending() && (wake < 0 || esc_deadline_ < wake)) wake = esc_deadline_;

    pollfd fds[2] = {{fd_, POLLIN, 0}, {winch_pipe[0], POLLIN, 0}};
    nfds_t nfds = started_ ? 2 : 1;
    timespec ts{};
    timespec* tsp = nullptr;
    if (wake >= 0) {
        Nanos d = wake > now ? wake - now : 0;
        ts.tv_sec = d / 1'000'000'000;
        ts.tv_nsec = d % 1'000'000'000;
        tsp = &ts;
    }
    int r = ppoll(fds, nfds, tsp, nullptr);
    if (r < 0) return;  // EINTR: the caller looks at its deadline again
    // Bytes a wait woke for came just now. Bytes a look (no wait) finds may have come at any time
    // since the terminal was last found quiet: an Esc among them that has waited past the delay
    // is a lone Esc at this look, not at the next one, however long the program takes to look again.
    const bool look = wake >= 0 && wake <= now;
    const Nanos arrived_after = look ? quiet_since_ : clock().now();
    if (started_ && (fds[1].revents & POLLIN)) {
        char drain[64];
        while (::read(winch_pipe[0], drain, sizeof drain) > 0) {}
        if (on_resize_) on_resize_();
        if (screen_hidden()) raw_.clear();
    }
    if (fds[0].revents & POLLIN) read_input(arrived_after);
    else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) lost_ = true;
    else quiet_since_ = clock().now();
    // A held-back Esc is a lone Esc only once a look at the terminal found nothing after it (the
    // read above takes all there is), so a sequence is not torn apart when the program was busy
    // while its bytes came.
    if (!lost_) resolve_expired_esc();
}

void TerminalKeySource::end_for_lost_terminal()
{
    raise(SIGHUP);
    std::exit(128 + SIGHUP);  // SIGHUP ignored: end all the same, with every restore step run
}

bool TerminalKeySource::key_waiting()
{
    if (before_wait_) before_wait_();
    // A limit of now makes this a look without waiting. Keys that came before a hang-up are still
    // delivered, since the program ends only with the queue empty.
    if (raw_.empty() && !lost_) pump(clock().now());
    if (raw_.empty() && lost_) end_for_lost_terminal();
    return !raw_.empty();
}

bool TerminalKeySource::wait_key(Nanos deadline)
{
    if (before_wait_) before_wait_();
    for (;;) {
        if (!raw_.empty()) return true;
        if (lost_) end_for_lost_terminal();
        // One last look even when the deadline has passed, so bytes that came while the program
        // was busy still count.
        if (clock().now() >= deadline) {
            pump(clock().now());
            return !raw_.empty();
        }
        pump(deadline);
    }
}

int TerminalKeySource::read_raw()
{
    if (before_wait_) before_wait_();
    while (raw_.empty()) {
        if (lost_) end_for_lost_terminal();
        pump(-1);
    }
    int b = raw_.front();
    raw_.pop_front();
    return b;
}

void TerminalKeySource::wait_until_shown()
{
    if (before_wait_) before_wait_();
    while (screen_hidden()) {
        if (lost_) end_for_lost_terminal();
        pump(-1);
    }
}

void TerminalKeySource::discard_typeahead()
{
    // Typed input can sit in three places: unread in the kernel, decoded in raw_, or half a
    // sequence in the decoder.
    if (!lost_) tcflush(fd_, TCIFLUSH);
    raw_.clear();
    decoder_.reset();
}

}  // namespace platform
