#pragma once
// The output data page of the modules with two digital outputs beside their readings: DO0 and DO1 at
// (59, 7) and (59, 8), the current one white on red, Space toggling it and sending both at once.
#include <functional>

struct TwoOutputPage {
    int address = 0;
    int bits = 0;  // DO0 in bit 0, DO1 in bit 1, as the page starts
    // An output that its alarm drives: Space there rings twice and sends nothing.
    std::function<bool(int output)> locked;
    bool up_to_first = false;  // Up goes to DO0 (else Up, like Down, goes to the other output)
};

// Runs the page until Esc; the outputs as the page left them.
int run_two_output_page(const TwoOutputPage& page);
