/*
 * Drives an analog output from the keyboard and follows what the module reports back. The page
 * loop refreshes a Tracked value, works out the next one from a key, sends it through
 * send_output_value and reads the output again. Reading and sending themselves belong to the
 * caller's OutputDriver.
 */
#include "setup/common/output_data_page.hpp"

#include <cstdio>

#include "link/link_state.hpp"
#include "link/output_values.hpp"
#include "link/repeat.hpp"
#include "link/value_fields.hpp"
#include "model/keycodes.hpp"
#include "platform/console.hpp"
#include "shell/editors.hpp"
#include "shell/refusal.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kTypedWidth = 13;
constexpr int kTypedTimeout = 160;

// The value the next key starts from.
struct Tracked {
    float value = 0;
    void take(const OutputDriver& d)
    {
        std::string text;
        // A failed refresh leaves the value alone, so the next arrow steps from the last one read.
        if (d.refresh(text)) value = output_text_value(text.c_str(), d.format);
    }
};

bool arrow(KeyCode k) { return k == key::Up || k == key::Down || k == key::Left || k == key::Right; }

// The typed value of engineering units: sent when it is a number within the range; anything else
// rings and sends nothing, since a slip of the finger must not drive the output to an end of its range.
void typed_value(const OutputDriver& d, float current)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", double(current));
    set_colours(Colour::White, Colour::Red, 1);
    if (edit_signed_text(text, d.typed_x, d.typed_y, kTypedWidth) != 1) return;
    double typed = 0;
    // A number is in range when clamping leaves it unchanged; clamping plus and minus 1e30 then
    // yields the two limits for the message.
    if (!read_decimal_prefix(text, typed) || clamp_typed_value(float(typed), d.range) != float(typed)) {
        const float low = clamp_typed_value(-1e30f, d.range), high = clamp_typed_value(1e30f, d.range);
        say_refusal(range_reason(low, high, 3, d.range == kRange0to10V ? "V" : "mA").c_str());
        return;
    }
    send_output_value(d, format_fixed_value(float(typed), 2, 3), kTypedTimeout);
}

}  // namespace

bool send_output_value(const OutputDriver& d, const std::string& text, int timeout_count)
{
    if (text.empty()) return false;
    RepeatPlan plan;
    plan.tries = kOutputSendTries;
    plan.place = ReportPlace::setup_page;
    // Stays in force over all the tries and ends with the function.
    const ScopedTimeout wait(timeout_count);
    return repeat_until_answer(plan, [&] { return d.send(text); }) == RepeatResult::accepted;
}

void run_output_data_page(const OutputDriver& d)
{
    Tracked t;
    t.take(d);
    show_status_lines("<TAB> keyin a value    <UP> increase            <DOWN> decrease",
                      "<ESC>  quit            <LEFT> fast decrease     <RIGHT> fast increase");
    for (;;) {
        if (!key_pressed()) {
            t.take(d);
            continue;
        }
        const KeyCode k = take_key();
        // Repeats of a held key that piled up are dropped, so the output stops moving soon after
        // the key is released.
        discard_keys();
        if (k == key::Esc) return;
        if (arrow(k)) {
            // The step is not stored in t: the read after the send decides the new value, so an
            // unacknowledged step is not counted.
            const float next = step_output_value(t.value, k, d.format, d.range);
            send_output_value(d, output_value_text(next, d.format), step_send_timeout(k));
        } else if (k == key::Tab && d.format == kFormatEngineering) {
            typed_value(d, t.value);
        }
        t.take(d);
    }
}
