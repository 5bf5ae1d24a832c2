/*
 * Edits an address as text, apart from the caller's value, which changes only when Enter finds a
 * number in range. Each key updates the text and redraws it; the cursor is switched on at the
 * start and off on each way out.
 */
#include "setup/common/address_field.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/keycodes.hpp"
#include "platform/console.hpp"
#include "shell/editors.hpp"
#include "shell/refusal.hpp"
#include "shell/toolkit.hpp"

namespace {

// Padding to this width wipes digits left from a longer text: "123" cut to "12" is written with
// four spaces.
constexpr int kShown = 6;

void show(const std::string& text, int x, int y)
{
    std::string padded = text;
    if (int(padded.size()) < kShown) padded.resize(kShown, ' ');
    put_at(x, y, padded.c_str());
}

}  // namespace

int edit_address_field(int& address, int x, int y, int digits)
{
    put_at(x, y, "           ");
    std::string text = std::to_string(address);
    show(text, x, y);
    cursor_on();
    bool typed = false;
    for (;;) {
        platform::console().place_cursor(x + int(text.size()), y);
        const KeyCode k = read_key();
        if (k >= '0' && k <= '9') {
            if (!typed) text.clear();
            typed = true;
            // Digits beyond the limit are dropped without a message.
            if (int(text.size()) < digits) text.push_back(char(k));
            show(text, x, y);
        } else if (k == key::Backspace) {
            // Counts as typing, so the next digit is appended instead of replacing the value: 120,
            // Backspace, 5 gives 125.
            typed = true;
            if (!text.empty()) text.pop_back();
            show(text, x, y);
        } else if (k == key::Enter) {
            // An emptied field reads as 0, as a typed number does.
            const long v = std::strtol(text.c_str(), nullptr, 10);
            if (v >= 0 && v <= 255) address = int(v);
            else say_refusal("Out of range: 0 to 255");
            cursor_off();
            return 0;
        } else if (k == key::Down || k == key::Up) {
            cursor_off();
            return k == key::Down ? 0 : 1;
        } else if (k == key::Esc) {
            cursor_off();
            return -1;
        }
    }
}
