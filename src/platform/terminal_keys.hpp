#pragma once
// The keyboard of a real terminal: bytes read from its descriptor, decoded into PC keys. Every wait
// blocks in poll until a byte, a resize or the deadline on platform::clock().
#include <deque>
#include <functional>
#include <string>

#include "platform/key_decoder.hpp"
#include "platform/keyboard.hpp"

namespace platform {

class TerminalKeySource final : public KeySource {
public:
    // `fd`: the terminal, already in raw mode, opened non-blocking; not owned.
    TerminalKeySource(int fd, bool utf8) : fd_(fd), decoder_(utf8), quiet_since_(clock().now()) {}
    TerminalKeySource(const TerminalKeySource&) = delete;
    TerminalKeySource& operator=(const TerminalKeySource&) = delete;
    ~TerminalKeySource() override { stop(); }

    // Catches SIGWINCH (one source at a time). False with a reason in `why`.
    bool start(std::string& why);
    void stop();

    // Runs before every wait or test for a key: the console is flushed here.
    void set_before_wait(std::function<void()> f) { before_wait_ = std::move(f); }
    // Runs when the terminal changed its size.
    void set_resize_handler(std::function<void()> f) { on_resize_ = std::move(f); }
    // True while the screen cannot be seen: keys are not passed on then, so none acts on a screen
    // the user does not see.
    void set_hidden_check(std::function<bool()> f) { hidden_ = std::move(f); }

    bool key_waiting() override;
    int read_raw() override;
    bool wait_key(Nanos deadline) override;
    void discard_typeahead() override;
    bool screen_hidden() override { return hidden_ && hidden_(); }
    void wait_until_shown() override;

    // The terminal has gone (hang-up, end of file). Nobody is left to type: every wait or test for a
    // key then ends the program as a hang-up signal does, whether or not that signal is ignored
    // (nohup), so the port is given back.
    bool terminal_lost() const { return lost_; }

private:
    // Waits until input, a resize or `until` (< 0: no limit), then reads and decodes what came.
    void pump(Nanos until);
    // `arrived_after`: the earliest the bytes read can have come, from which the Esc delay runs.
    void read_input(Nanos arrived_after);
    void take(const std::vector<DecodedKey>& keys);
    void resolve_expired_esc();
    [[noreturn]] void end_for_lost_terminal();

    int fd_;
    KeyDecoder decoder_;
    std::deque<int> raw_;  // bytes as a raw read gives them: an extended key is 0, scan code
    Nanos esc_deadline_ = 0;
    Nanos quiet_since_;  // the last time the terminal was found with nothing unread
    bool lost_ = false;
    bool started_ = false;
    std::function<void()> before_wait_;
    std::function<void()> on_resize_;
    std::function<bool()> hidden_;
};

}  // namespace platform
