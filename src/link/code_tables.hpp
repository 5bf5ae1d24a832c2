#pragma once
// Display texts of the three configuration codes: RangeCode, BaudCode and DataFormatCode.
#include <cstdint>

// DataFormatCode bits.
constexpr int kFormatMask = 0x03;          // 0 engineering units, 1 % of FSR, 2 two's complement, 3 ohms
constexpr int kSlewMask = 0x3C;            // analog outputs 0x30..0x32, shifted by 2
constexpr int kDigitalSubtypeMask = 0x07;  // range 0x40 only
constexpr int kChecksumBit = 0x40;
constexpr int kIntegrationBit = 0x80;

constexpr int kRangeIndexes = 0x54;  // range tables run 0x00..0x53

// Indexed by range_code + io_subtype; 20 characters (0x2C: 17), code page 437.
// Any index without an entry: "INVALID MODULE      " and an empty unit. 0x45, the 6871's sub-type 5,
// reads "16 Digital Input    " as the 6873 does.
const char* range_name(int index);
const char* range_unit(int index);  // "" where the range has none

// BaudCode 0x03..0x0A: "1200  " .. "115200"; "" for any other code.
const char* baud_text(int code);
// The program's rate table: codes 0x00..0x0A give 0, 300, 600, 1200 .. 115200; -1 outside it.
long baud_rate_of_code(int code);
// The code of a rate, -1 for a rate not in the table.
int baud_code_of_rate(long rate);

const char* data_format_text(int format);  // by bits 0-1
const char* checksum_text(int on);         // "Disable" / "Enable "

// Decimal places of an alarm limit for RangeCode 0x00..0x14; -1 for any other range.
int alarm_decimals(int range_code);
