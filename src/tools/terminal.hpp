#pragma once
// The command terminal: raw command lines to the modules and their replies, in a single-line pop-up
// or a full-screen dumb terminal with continuous command entry. Replies are shown byte for byte as
// glyphs; nothing a module sends can act on the screen.
#include "tools/terminal_command.hpp"
#include "tools/terminal_full_screen.hpp"

// The menu entry; 0 when left with Esc.
int terminal_menu();
// Single Line: until Esc; the restored UseChecksum.
int command_response_screen();
