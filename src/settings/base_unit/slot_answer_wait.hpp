#pragma once
// The wait after a slot write: the base unit is silent while it stores the setting in its EEPROM.
#include <functional>

#include "link/repeat.hpp"

// About seven seconds: 25 attempts of TimeoutCount 4, 288 ms apart, against an EEPROM write of well
// under a second.
constexpr int kSlotAnswerTries = 25;
constexpr int kSlotAnswerPauseUnits = 200;
constexpr int kSlotAnswerTimeout = 4;

// Runs `read` until the unit answers, within the bound above and Esc; when the tries run out,
// fail_line1 / "Press any key to continue" is shown at (20, 15).
RepeatResult wait_for_slot_unit(const std::function<bool()>& read, const char* fail_line1);
