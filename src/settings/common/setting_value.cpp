/*
 * Turns module replies into setting values that can be compared with those of a backup, keeping a
 * failed read as an absent field.
 */
#include "settings/common/setting_value.hpp"

#include <cstdio>
#include <cstdlib>

#include "link/value_fields.hpp"
#include "model/codecs/common.hpp"

Number tidy_number(float v)
{
    char text[32];
    // Seven significant digits drop the noise of widening a float: 2.4f is about 2.4000001 as a
    // double, prints as "2.4" and then equals a 2.4 read from text.
    std::snprintf(text, sizeof text, "%.7g", double(v));
    return {std::strtod(text, nullptr), false};
}

std::optional<Number> decimal_reply(int ok, const std::string& text)
{
    double v = 0;
    if (ok != 1 || !read_decimal_prefix(text.c_str(), v)) return std::nullopt;
    return Number{v, false};
}

std::string trimmed_reply(const std::string& s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    // A text of blanks alone leaves a == b == size, for which substr gives an empty string.
    return s.substr(a, b - a);
}

void compare_mode(SettingChanges& out, const std::string& place, const std::optional<int>& wanted,
                  const std::optional<int>& now)
{
    const auto name = [](const std::optional<int>& m) {
        return m ? std::optional<std::string>(codec::alarm_mode_name(*m)) : std::nullopt;
    };
    compare_setting(out, place, name(wanted), name(now));
}
