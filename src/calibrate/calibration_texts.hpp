#pragma once
// What the input calibration screens name: the range and the signal to apply at its zero and span
// points, by input range code (code page 437, trailing blanks kept).

struct InputPoints {
    const char* range_name;
    const char* zero_input;
    const char* span_input;
};

// An input range code 0x00..0x2C; a code without a name (0x07, 0x15..0x1F and any other) has an
// empty name, zero input "0 V" and an empty span input.
const InputPoints& input_points(int range_code);
