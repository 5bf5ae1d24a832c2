#pragma once
// The configuration read that follows a command a module carries out in its EEPROM: the module is
// silent until it is done, so the program reads the configuration until it answers.
#include "link/repeat.hpp"

struct ModuleRecord;

// $AA2 with TimeoutCount 2 from the module at `address` (00 for a module in its INIT* state) until
// it answers: as many tries and pauses as the configuration write's read-back (about six seconds).
// Esc gives up; when the tries run out, "Module does not answer" is shown at (20, 15).
RepeatResult read_back_configuration(const ModuleRecord& module, int address);
