#pragma once
// The address field of the module-setting pages.

// Edits an address in place at (x, y), up to `digits` digits, starting from `address`; the first digit
// typed replaces the whole value. Enter stores 0..255 in `address` (any other value: a bell and its range
// as the reason, nothing stored) and returns 0; Down returns 0 and Up 1 without storing; Esc returns -1.
int edit_address_field(int& address, int x, int y, int digits);
