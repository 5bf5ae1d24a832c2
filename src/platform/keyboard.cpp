/*
 * Keeps the key source the program reads from, and replays scripted keys by the clock. With no
 * source set, no key ever waits and a blocking read throws. Scripted keys form one queue in push
 * order; key_waiting, read_raw and wait_key look at its front alone, so a later key cannot
 * overtake one that is not yet due.
 */
#include "platform/keyboard.hpp"

namespace platform {

namespace {

class NoKeyboard final : public KeySource {
public:
    bool key_waiting() override { return false; }
    int read_raw() override { throw KeyScriptExhausted(); }
    bool wait_key(Nanos deadline) override
    {
        clock().sleep_until(deadline);
        return false;
    }
    void discard_typeahead() override {}
};

NoKeyboard no_keyboard;
KeySource* current = &no_keyboard;

}  // namespace

KeySource& keyboard() { return *current; }
// The source is not owned: it must stay alive until another one is set.
void set_keyboard(KeySource* k) { current = k ? k : &no_keyboard; }

void ScriptedKeys::add(int code, bool typeahead, Nanos at)
{
    // Up, 128 + 72 = 200, is queued as 0 and then 72; both bytes share time and flag, so a discard
    // treats them alike.
    if (code >= 128) {
        keys_.push_back({0, typeahead, at});
        keys_.push_back({code - 128, typeahead, at});
    } else {
        keys_.push_back({code, typeahead, at});
    }
}

void ScriptedKeys::push(int key_code) { add(key_code, false, 0); }
void ScriptedKeys::push_typeahead(int key_code) { add(key_code, true, 0); }
void ScriptedKeys::push_at(Nanos t, int key_code) { add(key_code, false, t); }
void ScriptedKeys::push_typeahead_at(Nanos t, int key_code) { add(key_code, true, t); }

bool ScriptedKeys::key_waiting() { return !keys_.empty() && keys_.front().at <= clock().now(); }

int ScriptedKeys::read_raw()
{
    if (keys_.empty()) throw KeyScriptExhausted();
    Key k = keys_.front();
    keys_.pop_front();
    clock().sleep_until(k.at);
    return k.byte;
}

bool ScriptedKeys::wait_key(Nanos deadline)
{
    if (!keys_.empty() && keys_.front().at <= deadline) {
        clock().sleep_until(keys_.front().at);
        return true;
    }
    clock().sleep_until(deadline);
    return false;
}

// Stops at the first byte that is not type-ahead or not yet due, so whatever is queued behind it
// stays.
void ScriptedKeys::discard_typeahead()
{
    while (!keys_.empty() && keys_.front().typeahead && keys_.front().at <= clock().now()) keys_.pop_front();
}

}  // namespace platform
