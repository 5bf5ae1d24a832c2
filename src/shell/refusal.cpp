#include "shell/refusal.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "shell/editors.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kHelpRow = 25;

struct Refusal {
    bool showing = false;
    std::string reason;
    std::vector<platform::Cell> beneath;  // row 25 as the screen drew it
    std::vector<platform::Cell> shown;    // row 25 with the reason, to tell a redraw by the screen
};
Refusal Now;

std::vector<platform::Cell> help_row() { return platform::console().save_rect(1, kHelpRow, 80, kHelpRow); }

void draw_reason()
{
    platform::Console& c = platform::console();
    const std::uint8_t entry = c.attribute();
    set_colours(Colour::Yellow, Colour::Cyan, 1);
    fill_rect(1, kHelpRow, 80, kHelpRow);
    put_at(3, kHelpRow, Now.reason.c_str());
    c.set_attribute(entry);
    Now.shown = help_row();
}

}  // namespace

void say_refusal(const char* reason, int bells)
{
    ring_bell(bells);
    if (!reason || !*reason) return;
    if (!Now.showing) Now.beneath = help_row();
    Now.showing = true;
    Now.reason = reason;
    draw_reason();
}

bool refusal_on_show() { return Now.showing; }

void end_refusal()
{
    if (!Now.showing) return;
    Now.showing = false;
    // A screen that wrote row 25 itself meanwhile keeps what it wrote.
    if (help_row() == Now.shown) platform::console().restore_rect(1, kHelpRow, 80, kHelpRow, Now.beneath);
    Now.beneath.clear();
    Now.shown.clear();
}

void refusal_hide()
{
    if (Now.showing) platform::console().restore_rect(1, kHelpRow, 80, kHelpRow, Now.beneath);
}

void refusal_reshow()
{
    if (!Now.showing) return;
    Now.beneath = help_row();
    draw_reason();
}

std::string range_reason(double low, double high, int decimals, const char* unit)
{
    char text[96];
    std::snprintf(text, sizeof text, "Out of range: %.*f to %.*f%s%s", decimals, low, decimals, high,
                  unit && *unit ? " " : "", unit ? unit : "");
    return text;
}

int edit_integer_in_range(int value, int x, int y, int width, int low, int high, const char* unit)
{
    for (;;) {
        const std::uint8_t entry = platform::console().attribute();
        const int v = edit_integer(value, x, y, width);
        if (v == -1) return -1;  // Esc: the field takes digits only
        if (v >= low && v <= high) return v;
        value = v;  // the refused value stays in the field beside its reason
        say_refusal(range_reason(low, high, 0, unit).c_str());
        platform::console().set_attribute(entry);
    }
}
