#pragma once
// The program's screen and keyboard on the user's terminal (/dev/tty): started once after the
// command line is read, stopped on the way out (and by the exit guard on every other way out).
#include <string>

namespace platform {

class TerminalBackend;

// Opens the terminal, makes it the console's back-end and the keyboard, sets the console's text
// mode (3 colour, 2 monochrome: no colours on the terminal, or `mono`) and installs the exit guard.
// False with a reason in `why` (no terminal, unknown terminal type).
bool start_terminal(bool mono, std::string& why);
void stop_terminal();

// The running back-end, null when none.
TerminalBackend* terminal_backend();

}  // namespace platform
