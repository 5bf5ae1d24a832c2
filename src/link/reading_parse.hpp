#pragma once
// The reading an analog "#" command brings back after its ">", for modules and base-unit slots alike.
#include <string_view>

// -2 for the under-range mark ("8000" in data format 2, "-0000" otherwise), -3 for the over-range
// mark ("7FFF", "+9999"), 1 with the value, -1 when the text is no reading. The whole text must be
// the number: a reply still carrying a failed checksum, "inf", "nan" or a hexadecimal float is none.
int parse_reading(std::string_view data, int data_format, double& value);

// A finite decimal number filling the whole text (a sign and trailing blanks allowed) that a float
// holds; false, with out untouched, for anything else ("nan", "inf", "1e39", "+" alone).
bool whole_decimal(std::string_view text, double& out);

// Runs '#' address body and parses the reply as above; -1 (CommStatus 3 unless the exchange failed)
// when it does not begin with ">" or holds no reading.
int read_reading(int address, std::string_view body, int data_format, double& value);
