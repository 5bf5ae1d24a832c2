#pragma once
// The life of the program: start-up, splash, first search, main loop and the exit sequence.

#include "platform/clock.hpp"

struct Subsystems;

// The title screen's wait is an empty loop that counts to LoopsPerTick 1000 times without touching
// the bus. Three or so of its counts went by in the time of the one bus read that a poll costs, so
// it lasted about 2 s, where as many polls would take 6 s.
constexpr int kEmptyCountsPerPoll = 3;
// The title screen's wait without a key: 1000 x LoopsPerTick empty counts.
platform::Nanos title_wait_length();
void show_splash();

struct StartOptions {
    bool title = true;  // false: straight to the first search, for scripts and tests
};
// Runs the whole program on the console and keyboard in place; the exit status.
int run_program(const Subsystems& hooks, const StartOptions& options = {});
// The exit line the program leaves on the screen.
constexpr const char* kExitLine = " TAVO 6800 Series Setup/Utility Program Ver 3.04 ";
