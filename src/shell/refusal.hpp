#pragma once
// A refused key or value says why: the bell rings as it always did, and the reason stands on the help
// line (row 25) until the next key arrives; then the line is put back as the screen last drew it.
#include <string>

void say_refusal(const char* reason, int bells = 1);
// True while a reason is on the help line.
bool refusal_on_show();
// The key reading calls this as a key arrives: the help line comes back.
void end_refusal();

// Used by the help-line writers while a reason is up: they draw into the line that comes back, and
// the reason stays in front until the next key.
void refusal_hide();
void refusal_reshow();

// "Out of range: 0.000 to 20.000 mA" (unit may be empty).
std::string range_reason(double low, double high, int decimals, const char* unit);

// edit_integer that refuses a value outside low..high with the range as its reason and edits again;
// -1 on Esc. The unit, when given, follows the range in the reason.
int edit_integer_in_range(int value, int x, int y, int width, int low, int high, const char* unit = "");
