#pragma once
// The command terminal: raw command lines to the modules and their replies, in a single-line pop-up
// or a full-screen dumb terminal with continuous command entry. Replies are shown byte for byte as
// glyphs; nothing a module sends can act on the screen.

constexpr int kTerminalReplyLimit = 64;  // replies are cut here
constexpr int kTerminalTimeoutCount = 80;

// The menu entry; 0 when left with Esc.
int terminal_menu();
// Single Line: until Esc; the restored UseChecksum.
int command_response_screen();
// Full Screen: until Esc; rebuilds the main screen; the restored UseChecksum.
int dumb_terminal();

// The count a terminal send goes with when it sets none of its own (continuous entry): the count of
// the terminal's previous command, or the link's own before any was sent.
constexpr int kCarriedCount = 0;

// The one send step. buffer (kCommandBuffer bytes) holds the command text and gets the reply, cut at
// 64 characters, or timeout_text when no reply came. The command is kept in last_command (as many
// bytes). One transaction with the count and checksum flag given, no retry.
void send_terminal_command(char* buffer, char* last_command, int timeout_count, int checksum, const char* timeout_text);

// The previous command line, offered again by the Single Line screen, and the carried count (tests
// start from empty).
void reset_terminal_state();
