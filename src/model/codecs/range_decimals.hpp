#pragma once
// How many decimals a reading in engineering units shows, by its range code: one rule for the Run
// display, the setting panels and the module list. The T1 sensor's range (0x2C) shows two on the Run
// display and no number on the other two.
enum class T1Decimals { two, none };

// 3, 2, 4 or 1; -1 where the range shows no number.
int range_decimals(int range_code, T1Decimals t1 = T1Decimals::none);
