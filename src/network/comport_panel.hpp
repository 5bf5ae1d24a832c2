#pragma once
// The COMport entry: port, baud rate, time-out and pre-defined characters, in a small panel.

// Runs the panel until Esc.
void communication_settings();

// The four item actions. A port or rate change re-opens the line at once.
void choose_com_port();
void choose_baud_rate();
void edit_timeout();
void edit_pre_chars();
