#pragma once
// The address field of the module-setting pages.

// The module's address before editing, and the value of the address field.
extern int OldAddress;
extern int NewAddress;

// Edits an address in place at (x, y), up to `digits` digits, starting from `value`; the first digit
// typed replaces the whole value. Enter stores 0..255 in NewAddress (any other value: a bell, nothing
// stored) and returns 0; Down returns 0 and Up 1 without storing; Esc returns -1.
int edit_address_field(int value, int x, int y, int digits);
