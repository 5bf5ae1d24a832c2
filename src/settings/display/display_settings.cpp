#include "settings/display/display_settings.hpp"

#include <cmath>

#include "link/display_commands.hpp"
#include "settings/display/scaling_write.hpp"

DisplaySettings read_display_settings(int address)
{
    DisplaySettings d;
    int flag = 0;
    if (read_scaling_enable(address, flag) == 1) d.scaling = flag == 1;
    float low = 0, high = 0;
    if (read_module_limits(address, low, high) == 1) {
        d.input_low = tidy_number(low);
        d.input_high = tidy_number(high);
    }
    if (read_scaling_range(address, low, high) == 1) {
        d.scale_low = tidy_number(low);
        d.scale_high = tidy_number(high);
    }
    return d;
}

void display_changes(SettingChanges& out, const DisplaySettings& wanted, const DisplaySettings& now)
{
    compare_setting(out, "display.scaling", wanted.scaling, now.scaling);
    compare_setting(out, "display.input_low", wanted.input_low, now.input_low);
    compare_setting(out, "display.input_high", wanted.input_high, now.input_high);
    compare_setting(out, "display.scale_low", wanted.scale_low, now.scale_low);
    compare_setting(out, "display.scale_high", wanted.scale_high, now.scale_high);
}

bool write_display_settings(int address, int from, const DisplaySettings& wanted, const DisplaySettings& now)
{
    const auto on = wanted_or_now(wanted.scaling, now.scaling);
    const auto il = wanted_or_now(wanted.input_low, now.input_low);
    const auto ih = wanted_or_now(wanted.input_high, now.input_high);
    const auto sl = wanted_or_now(wanted.scale_low, now.scale_low);
    const auto sh = wanted_or_now(wanted.scale_high, now.scale_high);
    if (!on || !il || !ih || !sl || !sh) return false;
    const LinearScaling s{*on ? 1 : 0, float(il->value), float(ih->value), float(sl->value), float(sh->value)};
    return write_linear_scaling(address, from, s, {}, false) == ScalingWrite::done;
}

bool display_input_limit_fits(int range_code, double v)
{
    int digits = 0;
    float largest = 0;
    return module_limit_split(range_code, digits, largest) && std::fabs(v) <= largest;
}

std::string display_input_limit_field(int range_code)
{
    return "the input limits of range " + std::to_string(range_code);
}

bool display_scale_fits(double v)
{
    char field[16];
    return scaled_value_field(v, v, field);
}
