#pragma once
// Help on every screen. F1 opens a pop-up with the keys of the screen on show, the marks it uses and
// its fields' units and ranges; any key closes it and the screen comes back cell for cell. A screen
// names its topic for as long as it runs; the key reading does the rest, so F1 never reaches the
// screen's own keys. The texts live in one table (help_texts.cpp): a new screen adds a row.
#include <span>

enum class HelpScreen {
    none,
    main_menu,
    comport,
    search,
    module_list,
    setup_menu,
    module_setting,
    output_data,
    alarm_setting,
    channel_setting,
    linear_scaling,
    led_display,
    counter_setting,
    logger_memory,
    logger_transfer,
    strain_gauge,
    base_unit,
    slot_alarm,
    firmware_download,
    run,
    trend,
    calibrate_menu,
    zero_span,
    cold_junction,
    output_trim,
    startup_value,
    terminal,
    terminal_full_screen,
    file,
};

struct HelpText {
    HelpScreen screen;
    const char* title;
    std::span<const char* const> lines;
};

// The row of a screen; null for a screen without one.
const HelpText* help_text(HelpScreen screen);
// Every row, for the table's own checks.
std::span<const HelpText> help_table();

// Sets the topic while it lives and gives back the one before.
class HelpTopic {
public:
    explicit HelpTopic(HelpScreen screen);
    ~HelpTopic();
    HelpTopic(const HelpTopic&) = delete;
    HelpTopic& operator=(const HelpTopic&) = delete;

private:
    HelpScreen previous_;
};

HelpScreen help_topic();

// The pop-up of a screen: waits for any key, which it takes, then puts the screen back.
void show_help(HelpScreen screen);
