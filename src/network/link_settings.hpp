#pragma once
// The port and rate the program talks on. The time-out setting is LoopsPerTick (shell/timing.hpp)
// and the pre-defined characters are PreChars (link/line.hpp); all four start each run afresh.
struct LinkSettings {
    int com_port = 0;    // 0..3: COM1..COM4
    int baud_index = 6;  // 3..10, the BaudCode numbers: 6 is 9600 baud
};

extern LinkSettings CurrentLink;

constexpr int kFirstBaudIndex = 3;
constexpr int kLastBaudIndex = 10;

const char* com_port_name(int port);  // "COM1".."COM4"
long current_baud_rate();             // the rate of CurrentLink.baud_index
// open_line_8n1 with the current port and rate: 1 opened, 0 not (LastOpenError says why).
int open_current_line();
void reset_link_settings();  // COM1, 9600 baud (tests)
