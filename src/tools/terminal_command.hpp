#pragma once
// The send step both forms of the terminal share, and the last command they offer again.

constexpr int kTerminalReplyLimit = 64;  // replies are cut here
constexpr int kTerminalTimeoutCount = 80;

// The count a terminal send goes with when it sets none of its own (continuous entry): the count of
// the terminal's previous command, or the link's own before any was sent.
constexpr int kCarriedCount = 0;

// The one send step. buffer (kCommandBuffer bytes) holds the command text and gets the reply, cut at
// 64 characters, or timeout_text when no reply came. The command is kept as the terminal's last
// (Program.terminal_command). One transaction with the count and checksum flag given, no retry.
void send_terminal_command(char* buffer, int timeout_count, int checksum, const char* timeout_text);

// The previous command line, offered again by the Single Line screen, and the carried count (tests
// start from empty).
void reset_terminal_state();
