#pragma once
// The port and rate the program talks on (Program.link): their names, rate and opening the line.
constexpr int kFirstBaudIndex = 3;
constexpr int kLastBaudIndex = 10;

const char* com_port_name(int port);  // "COM1".."COM4"
long current_baud_rate();             // the rate of Program.link.baud_index
// open_line_8n1 with the current port and rate: 1 opened, 0 not (LastOpenError says why).
int open_current_line();
void reset_link_settings();  // COM1, 9600 baud (tests)
