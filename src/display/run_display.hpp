#pragma once
// The Run display: the live data of every module on the list page on show, one row a module,
// refreshed row after row until Esc. PgUp and PgDn change the page.
#include <string>

// Until Esc; 0.
int run_display();

// The value as the module's record asks for it (14 characters, 13 for a scaled 6834D); "" where
// the format writes nothing (two's complement, and range codes without decimals).
std::string format_run_value(int address, double value);

// One row of the data area (0..15) for the module at an address: one to three transactions. False
// when the module's family needs no transaction (the row then shows only what the record holds).
class RunSweep;
bool refresh_run_row(RunSweep& sweep, int row, int address);
// The same row drawn, its main value into reading (for the trend).
struct RunReading;
bool refresh_run_row(RunSweep& sweep, int row, int address, RunReading& reading);
// The row's transactions without drawing anything: the main value only.
bool sample_run_row(RunSweep& sweep, int address, RunReading& reading);

// The free end of the help line: the keys that come on top of the display's own ("<T> trend").
void show_run_keys_note();

// The headings on rows 4 and 5.
void draw_run_headings();
