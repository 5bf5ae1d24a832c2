#pragma once
// The life of the program: start-up, splash, first search, main loop and the exit sequence.

void show_splash();
// Runs the whole program on the console and keyboard in place; the exit status.
int run_program();
// The exit line the program leaves on the screen.
constexpr const char* kExitLine = " TAVO 6800 Series Setup/Utility Program Ver 3.04 ";
