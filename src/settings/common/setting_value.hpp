#pragma once
// The values of a settings record and what differs between two records. A field is absent when the
// module's read failed or a backup holds none; an absent field of the wanted record is never compared.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A decimal setting (a limit, a level). `whole` keeps a whole number of a file apart from a decimal, so
// a difference shows the value as it was given.
struct Number {
    double value = 0;
    bool whole = false;
    bool operator==(const Number& o) const { return value == o.value; }
};

// The valid values of a whole-number field.
struct WholeRange {
    long lo, hi;
};

using SettingValue = std::variant<std::monostate, bool, long long, Number, std::string>;

// One value that differs between the wanted record and the module's, at its place in a backup
// ("display.scale_low", "slots[1].alarms[0].high.mode").
struct SettingChange {
    std::string place;
    SettingValue module_value, wanted_value;
    bool init_only = false;  // the line rate and checksum: written only in INIT* state
    std::string refused;     // why it is never written; empty otherwise
};
using SettingChanges = std::vector<SettingChange>;

// Whether a change that may be written starts with the place given; the writes ask it field by field.
using ChangedAt = std::function<bool(const std::string& place)>;

template <class T>
SettingValue setting_value(const std::optional<T>& v)
{
    if (!v) return std::monostate{};
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, Number> || std::is_same_v<T, std::string>) return *v;
    else return static_cast<long long>(*v);
}

// Adds a change at `place` when the wanted record holds the field and the module's holds another value.
template <class T>
void compare_setting(SettingChanges& out, const std::string& place, const std::optional<T>& wanted,
                     const std::optional<T>& now, bool init_only = false)
{
    if (!wanted || (now && *now == *wanted)) return;
    out.push_back({place, setting_value(now), setting_value(wanted), init_only, {}});
}

// An alarm mode (0 off, 1 momentary, 2 latching) compared by its name in a backup.
void compare_mode(SettingChanges& out, const std::string& place, const std::optional<int>& wanted,
                  const std::optional<int>& now);

// The wanted record's field, else the module's.
template <class T>
std::optional<T> wanted_or_now(const std::optional<T>& wanted, const std::optional<T>& now)
{
    return wanted ? wanted : now;
}

// A float as the shortest decimal that gives it back, so 0.1f is 0.1 and not 0.100000001.
Number tidy_number(float v);
// A decimal reply field as a number; absent when the read failed or the text holds none.
std::optional<Number> decimal_reply(int ok, const std::string& text);
// A reply text without its blanks at either end.
std::string trimmed_reply(const std::string& s);
