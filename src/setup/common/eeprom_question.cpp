/*
 * Asks before an EEPROM write and keeps the user informed while the module is busy. A page calls
 * ask_eeprom_write, opens the wait box, and holds a BoxCountdown over the send, which passes each
 * busy time to box_countdown_wait.
 */
#include "setup/common/eeprom_question.hpp"

#include "link/general_commands.hpp"
#include "platform/console.hpp"
#include "setup/common/config_write.hpp"
#include "shell/editors.hpp"
#include "shell/refusal.hpp"
#include "shell/toolkit.hpp"

bool ask_eeprom_write(int x, int y, const char* question)
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(x, y, question);
    for (;;) {
        const int k = read_key();
        if (k == 'y' || k == 'Y') return true;
        if (k == 'n' || k == 'N') return false;
        say_refusal(kYesNoReason);
    }
}

void open_processing_box(ScreenBox& box, const BoxLook& look, int x, int y1, int y2, const char* line1)
{
    open_box(box, look);
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(x, y1, line1);
    put_at(x, y2, "Please wait a moment.... ");
    platform::console().flush();
}

CountdownPlace countdown_place(const BoxLook& box) { return {box.left + 2, box.top + 8, box.width - 3}; }

void box_countdown_wait(const BoxLook& box, int units)
{
    const std::uint8_t entry = platform::console().attribute();
    set_colours(Colour::Yellow, Colour::Blue, 0);
    wait_with_countdown(units, countdown_place(box));
    // Text drawn after the pause keeps the colours the caller had set.
    platform::console().set_attribute(entry);
}

// The look is captured by value, so the caller's BoxLook need not outlive this object.
BoxCountdown::BoxCountdown(const BoxLook& box) : shown_([box](int units) { box_countdown_wait(box, units); }) {}
