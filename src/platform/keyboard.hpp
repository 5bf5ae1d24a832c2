#pragma once
// The keyboard as the program reads it: raw bytes where an extended key is 0 and then its scan code.
#include <deque>
#include <stdexcept>
#include <vector>

#include "platform/clock.hpp"

namespace platform {

class KeySource {
public:
    virtual ~KeySource() = default;
    virtual bool key_waiting() = 0;             // never blocks
    virtual int read_raw() = 0;                 // blocks; 0..255, an extended key as 0 then its scan code
    virtual bool wait_key(Nanos deadline) = 0;  // true as soon as a key waits, false at the deadline
    virtual void discard_typeahead() = 0;
    // The screen cannot be seen (a terminal too small for it): keys typed meanwhile are dropped.
    virtual bool screen_hidden() { return false; }
    // Returns once the screen can be seen again.
    virtual void wait_until_shown() {}
};

KeySource& keyboard();
void set_keyboard(KeySource* k);  // nullptr: no keyboard (every read fails)

// Thrown by a scripted keyboard when a test's script has no key left for a blocking read.
struct KeyScriptExhausted : std::runtime_error {
    KeyScriptExhausted() : std::runtime_error("key script exhausted") {}
};

// Keys for tests. Codes are KeyCode values (extended keys as 128 + scan code). Keys pushed with
// push() count as pressed while the program waits; push_typeahead() ones are dropped by a discard.
class ScriptedKeys final : public KeySource {
public:
    void push(int key_code);
    void push(const std::vector<int>& codes)
    {
        for (int c : codes) push(c);
    }
    void push_text(const char* s)
    {
        while (*s) push((unsigned char)*s++);
    }
    void push_typeahead(int key_code);
    // Deliver the next pushed key only once the clock reaches t (for keys during a scan).
    void push_at(Nanos t, int key_code);
    // A key pressed at t while the program is busy: a discard of type-ahead drops it.
    void push_typeahead_at(Nanos t, int key_code);

    bool key_waiting() override;
    int read_raw() override;
    bool wait_key(Nanos deadline) override;
    void discard_typeahead() override;
    std::size_t remaining() const { return keys_.size(); }

private:
    struct Key {
        int byte;
        bool typeahead;
        Nanos at;
    };
    void add(int code, bool typeahead, Nanos at);
    std::deque<Key> keys_;
};

}  // namespace platform
