/*
 * Reads a counter module into a record, lists where a wanted record differs from it, and writes
 * the differences back. The writer asks `changed` place by place, so the place strings in
 * counter_changes and write_counter_settings must stay in step. Where one write needs several
 * fields together, unchanged ones are filled in from the module's record. `display` must be the
 * same for reading and comparing, since it picks between the alarm mode and the alarm enables.
 */
#include "settings/counter/counter_settings.hpp"

#include <cmath>
#include <string>

#include "link/counter_commands.hpp"
#include "link/display_commands.hpp"
#include "settings/common/setting_step.hpp"
#include "settings/counter/counter_writes.hpp"

namespace {

std::string counter_place(std::size_t n) { return "counter.counters[" + std::to_string(n) + "]"; }

// Sends a command that needs no busy time but is still confirmed by the read-back. Refused, silent
// and abandoned all become false, and nobody is told.
bool one_setting(int from, const std::function<int()>& command)
{
    return run_setting_step(command, 0, from, nullptr) == SettingStep::done;
}

// The read first, then its value.
template <class Read>
std::optional<long long> whole_read(Read read)
{
    std::uint32_t v = 0;
    return read(v) == 1 ? std::optional<long long>(v) : std::nullopt;
}

// The digit by reference: taken only once the read, the other argument, has filled it.
std::optional<long long> digit_read(int ok, const int& digit)
{
    return ok == 1 ? std::optional<long long>(digit) : std::nullopt;
}

}  // namespace

// The upper bound is the largest std::uint32_t, which a double holds exactly, so a value that
// passes converts without loss. A fraction fails the floor test, and NaN fails the comparisons.
bool counter_count_fits(double v) { return v >= 0 && v <= 4294967295.0 && v == std::floor(v); }

// Whole volts and tenths: the two digits of the level commands.
bool counter_level_fits(double v) { return v >= 0 && v < 9.95; }

// A failed read leaves its own field absent and the reading goes on, so the record can come back
// partly filled; there is no overall failure result.
CounterSettings read_counter_settings(int address, bool display)
{
    CounterSettings c;
    for (int n = 0; n < int(kCounters); ++n) {
        OneCounterSettings& one = c.counters[std::size_t(n)];
        int state = 0;
        one.running = digit_read(read_counter_running(address, n, state), state);
        one.max_count = whole_read([&](std::uint32_t& v) { return read_max_count(address, n, v); });
        std::string text;
        one.preset = decimal_reply(read_preset_value(address, n, text), text);
        one.alarm_limit =
            decimal_reply(n == 0 ? read_alarm_limit_0(address, text) : read_alarm_limit_1(address, text), text);
    }
    // The levels pass through tidy_number so that they compare equal to the decimals of a backup
    // instead of differing by float noise.
    for (const int level : {kHighLevel, kLowLevel}) {
        float volts = 0;
        const bool high = level == kHighLevel;
        (high ? c.trigger_high : c.trigger_low) =
            read_trigger_level(address, level, volts) == 1 ? std::optional<Number>(tidy_number(volts)) : std::nullopt;
        (high ? c.min_width_high : c.min_width_low) =
            whole_read([&](std::uint32_t& us) { return read_min_width(address, level, us); });
    }
    // One variable serves four reads in turn. That works because digit_read takes it only when its
    // own read returned 1, so a failed read cannot pass on the digit before it.
    int digit = 0;
    c.gate_level = digit_read(read_gate_level(address, digit), digit);
    c.filter = digit_read(read_filter_state(address, digit), digit);
    c.input_signal = digit_read(read_input_signal(address, digit), digit);
    if (display) c.led = digit_read(read_led_config(address, digit), digit);
    int di = 0, dout = 0, state = 0;
    // One reply carries the alarm state for both models: on a display model it is the mode, and a
    // value above 2 leaves the field absent; on the other it is the enable bits, one for each
    // counter.
    const bool alarm = read_counter_alarm_and_dio(address, di, dout, state) == 1;
    if (display) {
        if (alarm && state <= 2) c.alarm_mode = state;
    } else {
        c.alarm_enable = digit_read(alarm ? 1 : 0, state);
    }
    return c;
}

void counter_changes(SettingChanges& out, const CounterSettings& w, const CounterSettings& n, bool display, int mode)
{
    compare_setting(out, "counter.input_signal", w.input_signal, n.input_signal);
    // In kRpmMode only the input signal is compared. An unknown mode (-1) still compares the
    // display source on a display model, then stops at the next test.
    if (display && mode != kRpmMode) compare_setting(out, "counter.led", w.led, n.led);
    if (mode != kCounterMode) return;
    // The trigger levels are the TTL input's: with the photo input no page writes them.
    if (wanted_or_now(w.input_signal, n.input_signal) == 0) {
        // With the input signal absent from both records the test above is false as well, so the
        // levels are then not compared.
        compare_setting(out, "counter.trigger_high", w.trigger_high, n.trigger_high);
        compare_setting(out, "counter.trigger_low", w.trigger_low, n.trigger_low);
    }
    compare_setting(out, "counter.min_width_high", w.min_width_high, n.min_width_high);
    compare_setting(out, "counter.min_width_low", w.min_width_low, n.min_width_low);
    compare_setting(out, "counter.filter", w.filter, n.filter);
    compare_setting(out, "counter.gate_level", w.gate_level, n.gate_level);
    for (std::size_t c = 0; c < kCounters; ++c) {
        const OneCounterSettings &wc = w.counters[c], &nc = n.counters[c];
        const std::string place = counter_place(c);
        compare_setting(out, place + ".running", wc.running, nc.running);
        compare_setting(out, place + ".max_count", wc.max_count, nc.max_count);
        compare_setting(out, place + ".alarm_limit", wc.alarm_limit, nc.alarm_limit);
        // The 6890D's forms have no preset: there it is a reading, recorded only.
        if (!display) compare_setting(out, place + ".preset", wc.preset, nc.preset);
    }
    if (display) compare_mode(out, "counter.alarm_mode", w.alarm_mode, n.alarm_mode);
    else compare_setting(out, "counter.alarm_enable", w.alarm_enable, n.alarm_enable);
}

// `changed` may say yes only for a field the wanted record holds, because the single settings are
// dereferenced without a check. counter_changes meets this, as it adds no change for an absent
// wanted field. A failed write does not stop the later ones; only a filter value known to neither
// record ends the whole write early.
bool write_counter_settings(int address, int from, const CounterSettings& w, const CounterSettings& n, bool display,
                            const ChangedAt& changed)
{
    bool ok = true;
    // The input first: the filter page sends the trigger levels only for the TTL input.
    if (changed("counter.input_signal")) {
        const int signal = int(*w.input_signal);
        ok = one_setting(from, [&] { return set_input_signal(address, signal); });
    }
    // The widths and the filter flag go out together even if just one of them changed, hence the
    // values taken from the module's record. The trigger levels must be known too, though they are
    // sent only when one of them changed.
    if (changed("counter.trigger_") || changed("counter.min_width_") || changed("counter.filter")) {
        const auto th = wanted_or_now(w.trigger_high, n.trigger_high), tl = wanted_or_now(w.trigger_low, n.trigger_low);
        const auto wh = wanted_or_now(w.min_width_high, n.min_width_high),
                   wl = wanted_or_now(w.min_width_low, n.min_width_low), fl = wanted_or_now(w.filter, n.filter);
        if (!th || !tl || !wh || !wl || !fl) return false;
        const CounterFilter filter{
            changed("counter.trigger_"), float(th->value), float(tl->value), long(*wh), long(*wl), int(*fl)};
        const char* failure = nullptr;
        // The call stands before `&& ok`; the other way round, an earlier failure would skip this
        // write.
        ok = write_counter_filter(address, from, filter, nullptr, failure) == FilterWrite::done && ok;
    }
    if (changed("counter.gate_level")) {
        const int gate = int(*w.gate_level);
        ok = one_setting(from, [&] { return set_gate_level(address, gate); }) && ok;
    }
    // Each counter's settings in its form's order, then the alarm enables.
    std::vector<CounterStep> steps;
    for (std::size_t c = 0; c < kCounters; ++c) {
        const std::string place = counter_place(c);
        const OneCounterSettings& wc = w.counters[c];
        const int k = int(c);
        if (changed(place + ".running")) steps.push_back(counter_run_step(address, k, int(*wc.running), ""));
        // On a display model the second counter's maximum is sent without a read-back; the others
        // get one.
        if (changed(place + ".max_count"))
            steps.push_back(counter_max_step(address, k, std::uint32_t(*wc.max_count), !(display && c == 1)));
        // The cast needs a value that counter_count_fits accepts, since converting a negative or
        // too large double to std::uint32_t is undefined. The same holds for the preset.
        if (changed(place + ".alarm_limit"))
            steps.push_back(counter_limit_step(address, k, std::uint32_t(wc.alarm_limit->value), ""));
        if (changed(place + ".preset"))
            steps.push_back(counter_preset_step(address, k, std::uint32_t(wc.preset->value), ""));
    }
    if (changed("counter.alarm_mode")) steps.push_back(counter_alarm_mode_step(address, *w.alarm_mode));
    if (changed("counter.alarm_enable")) {
        const int flags = int(*w.alarm_enable);
        // Sends a command just for the counters whose bit differs, each with the full flags. From
        // 1 to 3 the xor is 2, so only counter 1 is sent, with flags 3. When the module's flags
        // are unknown, both are sent.
        for (int c = 0; c < int(kCounters); ++c)
            if (!n.alarm_enable || ((int(*n.alarm_enable) ^ flags) >> c & 1))
                steps.push_back(counter_alarm_state_step(address, c, flags));
    }
    // With a null line and no `refused` function the steps' failure texts go unused, which is why
    // some are empty.
    if (!steps.empty()) ok = run_counter_steps(steps, from, nullptr, {}) && ok;
    if (changed("counter.led")) {
        const int source = int(*w.led);
        ok = one_setting(from, [&] { return set_display_mode(address, source); }) && ok;
    }
    return ok;
}
