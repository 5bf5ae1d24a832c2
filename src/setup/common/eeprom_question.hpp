#pragma once
// The two steps every EEPROM write of the counter and logger pages shares: the Y/N question, and the
// "please wait" box while the module stores the setting.
#include "link/repeat.hpp"
#include "settings/common/store_wait.hpp"
#include "shell/countdown.hpp"
#include "shell/toolkit.hpp"

// Said beside the bell when another key answers the question.
inline constexpr const char* kYesNoReason = "Y writes to the EEPROM, N leaves it";

// Writes the question in yellow on blue at (x, y) and reads keys until y, Y, n or N; every other key
// rings and says kYesNoReason. True for yes.
bool ask_eeprom_write(int x, int y, const char* question = "Write setting to EEPROM of the module (Y/N)?");

// "Now ... is processing" and "Please wait a moment.... " in a yellow-on-blue box, flushed at once
// (the waits that follow do not look at the screen).
void open_processing_box(ScreenBox& box, const BoxLook& look, int x, int y1, int y2, const char* line1);

// The free row of a wait box of the usual height, below "Please wait a moment....".
CountdownPlace countdown_place(const BoxLook& box);

// While it lives, the modules' busy times count down on the box's free row: the same pause with a
// bar and the seconds left.
class BoxCountdown {
public:
    explicit BoxCountdown(const BoxLook& box);

private:
    StoreWaitShown shown_;
};

// A page's own pause of `units` in the open box, counted down on its free row.
void box_countdown_wait(const BoxLook& box, int units);
