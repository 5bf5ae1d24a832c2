#pragma once
// The module list in the main screen's work area: headings, 16 module lines a page, the chooser.
#include <string>

constexpr int kModuleLineWidth = 76;

void draw_list_headings();
// The 16 lines of page p, white on blue; empty entries blank.
void draw_list_page(int page);
// Line i (0..15) of the page on show (Program.list_page): white on red when highlighted, else white on blue.
void draw_module_line(int i, bool highlighted);
// The 76-character text of the module at an address, as its list line shows it. A record whose
// configuration is unconfirmed shows no unit and "comm error" as its remark.
std::string module_line_text(int address);
// A record whose configuration is unconfirmed: its configuration read again (one try, at 00 for a
// module in its INIT* state); an answer takes the codes into the record and clears the mark. The
// list's lines do this before they are drawn.
void confirm_configuration(int address);
// An alarm limit as the module's range writes it; "" for a range without a format.
std::string format_range_value(int address, double value);
// The module log writes its limits in the same number format as the list.
inline std::string format_list_value(int address, double value) { return format_range_value(address, value); }
// The base unit's remark: the card in slot 0 ("Slot 0 TAVO-7837", ..., "Slot 0 null ").
std::string slot_summary_text(int address);

// The chooser: moves a highlight over the lines and across pages. line is kept by the caller between
// two choices. The address chosen, or -1 on Esc.
int choose_module(int& line);
