#pragma once
// The base unit's own line of its setup screen (address, baud rate, checksum) and the "System
// setting" tab that changes its baud rate and checksum.
#include "shell/setup_skeleton.hpp"

// Row 3: the labels, the unit's address and the working copy's values; `current` 0 the baud rate, 1 the
// checksum highlighted, -1 neither.
void draw_system_line(const SetupSession& session, int current = -1);

// The item loop over the baud rate and the checksum, then the confirmed write to the session's unit
// and its read-back. The module table takes the working copy only once the unit answered.
void base_system_setting(SetupSession& session);
