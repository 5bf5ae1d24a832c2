#pragma once
// Keys and one-line field editors. Each editor shows the cursor only while it runs.
// Field positions are absolute screen cells, whatever output window the console has; the caller
// sets the colours first. A text buffer passed to an editor holds at least its limit + 1 bytes
// (30 + 1 for the text editors, 35 + 1 for the command line): an accepting exit writes the text back.
#include <cstdint>

using KeyCode = int;  // characters as themselves, extended keys as 128 + scan code

// Flushes the screen, discards type-ahead, then waits for a key.
KeyCode read_key();
// True when a key waits (flushes the screen first); never blocks.
bool key_pressed();
// The next key as read_key codes it, but keeping type-ahead: for the key that key_pressed() found.
KeyCode take_key();
// Drops every key waiting.
void discard_keys();
// A live screen whose pass talked to no module (a closed line, a page without modules to read) waits
// this long for a key before its next pass, instead of repeating the pass without ever waiting.
constexpr std::int64_t kIdlePassWait = 100'000'000;  // nanoseconds
// Blocks until a key waits or `nanos` have passed; takes no key.
void wait_for_key(std::int64_t nanos);
void cursor_on();
void cursor_off();

// "%d" into text (12 bytes are enough); returns the length and stores it in *length_out if given.
int format_integer(int value, char* text, int* length_out);
// Writes text at (x, y), blank-padded to width; the buffer itself is left as it was.
void show_field(char* text, int x, int y, int width);
// Digits only, from raw keys. The value on Enter (0 for an empty field), -1 on Esc.
int edit_integer(int value, int x, int y, int width);
int edit_number_text(char* text, int x, int y, int width);
int edit_signed_text(char* text, int x, int y, int width);
int edit_free_text(char* text, int x, int y, int width);
int edit_text(char* text, int x, int y);
int edit_text_field(char* text, int x, int y);
int edit_command_line(char* text, int x, int y);
