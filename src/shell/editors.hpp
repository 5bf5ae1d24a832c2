#pragma once
// Keys and one-line field editors. Each editor shows the cursor only while it runs.
#include <cstdint>

using KeyCode = int;  // characters as themselves, extended keys as 128 + scan code

// Flushes type-ahead, then waits for a key.
KeyCode read_key();
// True when a key waits (flushes the screen first); never blocks.
bool key_pressed();
void cursor_on();
void cursor_off();

int format_integer(int value, char* text, int* length_out);
void show_field(char* text, int x, int y, int width);
int edit_integer(int value, int x, int y, int width);
int edit_number_text(char* text, int x, int y, int width);
int edit_signed_text(char* text, int x, int y, int width);
int edit_free_text(char* text, int x, int y, int width);
int edit_text(char* text, int x, int y);
int edit_text_field(char* text, int x, int y);
int edit_command_line(char* text, int x, int y);
