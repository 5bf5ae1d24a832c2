// What differs between two settings records, without a module: the comparisons the restore reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/common/configuration_settings.hpp"
#include "settings/counter/counter_settings.hpp"
#include "settings/counter/counter_writes.hpp"

namespace {

std::vector<std::string> places(const SettingChanges& changes)
{
    std::vector<std::string> out;
    for (const SettingChange& c : changes) out.push_back(c.place + (c.init_only ? " (init)" : ""));
    return out;
}

// A 6890D record whose every field differs from `other`'s.
CounterSettings counter(long long v)
{
    CounterSettings c;
    for (OneCounterSettings& one : c.counters) {
        one.running = v;
        one.max_count = 100 + v;
        one.preset = Number{double(v), true};
        one.alarm_limit = Number{double(v), true};
    }
    c.trigger_high = c.trigger_low = Number{double(v) / 10, false};
    c.min_width_high = c.min_width_low = 10 + v;
    c.gate_level = c.filter = v;
    c.input_signal = 0;  // the TTL input in both, so that the trigger levels count
    c.led = v;
    c.alarm_mode = int(v);
    c.alarm_enable = v;
    return c;
}

TEST(SettingsChangesTest, CounterComparesOnlyWhatAPageWritesInTheWantedMode)
{
    const std::vector<std::string> counter_mode = {
        "counter.led",
        "counter.trigger_high",
        "counter.trigger_low",
        "counter.min_width_high",
        "counter.min_width_low",
        "counter.filter",
        "counter.gate_level",
        "counter.counters[0].running",
        "counter.counters[0].max_count",
        "counter.counters[0].alarm_limit",
        "counter.counters[1].running",
        "counter.counters[1].max_count",
        "counter.counters[1].alarm_limit",
        "counter.alarm_mode",
    };
    const struct {
        int mode;
        bool display;
        std::vector<std::string> want;
    } cases[] = {
        {kCounterMode, true, counter_mode},
        {kFrequencyMode, true, {"counter.led"}},
        {kRpmMode, true, {}},
        {kFrequencyMode, false, {}},
        {-1, true, {"counter.led"}},
    };
    for (const auto& c : cases) {
        SettingChanges out;
        counter_changes(out, counter(1), counter(0), c.display, c.mode);
        EXPECT_EQ(places(out), c.want) << "mode " << c.mode << (c.display ? " 6890D" : " 6890");
    }

    // The 6890 compares its presets and alarm enables in place of the display's source and alarm mode.
    SettingChanges out;
    counter_changes(out, counter(1), counter(0), false, kCounterMode);
    const std::vector<std::string> plain = {
        "counter.trigger_high",
        "counter.trigger_low",
        "counter.min_width_high",
        "counter.min_width_low",
        "counter.filter",
        "counter.gate_level",
        "counter.counters[0].running",
        "counter.counters[0].max_count",
        "counter.counters[0].alarm_limit",
        "counter.counters[0].preset",
        "counter.counters[1].running",
        "counter.counters[1].max_count",
        "counter.counters[1].alarm_limit",
        "counter.counters[1].preset",
        "counter.alarm_enable",
    };
    EXPECT_EQ(places(out), plain);
}

TEST(SettingsChangesTest, ConfigurationSplitsTheChecksumFromTheFormatAndKeepsTheRateForInitState)
{
    const struct {
        ConfigurationSettings wanted, now;
        std::vector<std::string> want;
    } cases[] = {
        {{0x08, 6, 0x40}, {0x08, 6, 0x40}, {}},
        {{0x08, 6, 0x41}, {0x08, 6, 0x40}, {"configuration.format"}},
        {{0x08, 6, 0x00}, {0x08, 6, 0x40}, {"configuration.checksum (init)"}},
        {{0x08, 7, 0x40}, {0x09, 6, 0x40}, {"configuration.range", "configuration.baud (init)"}},
        // A record without a range (the base unit's) compares nothing.
        {{std::nullopt, 7, 0x00}, {std::nullopt, 6, 0x40}, {}},
        // A field the module could not give is a change to it.
        {{0x08, 6, 0x40},
         {std::nullopt, std::nullopt, std::nullopt},
         {"configuration.range", "configuration.format", "configuration.checksum (init)", "configuration.baud (init)"}},
    };
    for (const auto& c : cases) {
        SettingChanges out;
        configuration_changes(out, c.wanted, c.now);
        EXPECT_EQ(places(out), c.want);
    }
}

TEST(SettingsChangesTest, AWholeNumberAndItsDecimalAreOneValue)
{
    SettingChanges out;
    compare_setting(out, "a", std::optional<Number>(Number{7, true}), std::optional<Number>(Number{7.0, false}));
    EXPECT_TRUE(out.empty());
    compare_setting(out, "b", std::optional<Number>(Number{7, true}), std::optional<Number>(Number{7.5, false}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::get<Number>(out[0].module_value).value, 7.5);
    EXPECT_TRUE(std::get<Number>(out[0].wanted_value).whole);
}

}  // namespace
