#pragma once
// Commands of the 6834D display-and-scaling module; set_display_mode serves the 6890D as well.
// Results: 1 success, 0 failure (reason in CommStatus); outputs are left unchanged on failure.
struct ModuleRecord;

int read_scaling_enable(int address, int& flag);  // $AAB: "0" or "1"
// $AA5 and $AA3, with TimeoutCount 5: 1 ok, -1 when the reply does not start with "!", 0 when it
// does but its two seven-character fields are missing or not numbers.
int read_scaling_range(int address, float& low, float& high);
int read_module_limits(int address, float& low, float& high);
int set_scaling_enable(int address, int flag);  // $AAA0 / $AAA1
int set_display_mode(int address, int digit);   // $AA8d
// $AA6 with both fields in the digit split of the record's range code; -1 without sending when a
// magnitude exceeds the range's largest one, or for a range the module does not offer.
int set_module_limits(int address, float low, float high);
// $AA7 with both fields in the digits of the larger magnitude; 0 without sending above 19999.
int set_scaling_range(int address, float low, float high);
// $AA9 with the field of the text's number; 0 without sending when its magnitude exceeds
// 19999 or the text holds no finite number.
int set_display_value(int address, const char* value_text);

// Digit split and largest magnitude of the module input by range code 0x08..0x0D; false otherwise.
bool module_limit_split(int range_code, int& int_digits, float& largest);
// The seven-character field of a value with k integer digits taken from `magnitude` (1 below 10 ...
// 5 up to 19999); false above 19999.
bool scaled_value_field(double value, double magnitude, char* out);

// What the search reads once into the record: scaling_on, and the module limits into
// scaling_limits[0] and [2], the scaling range into [1] and [3].
void display_read_record(int address, ModuleRecord& record);
