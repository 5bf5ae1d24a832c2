/*
 * Maps a range code to its number of decimals through one switch, with -1 for codes that show no
 * number.
 */
#include "model/codecs/range_decimals.hpp"

int range_decimals(int range_code, T1Decimals t1)
{
    switch (range_code) {
    case 0x00:
    case 0x01:
    case 0x06:
    case 0x08:
    case 0x0D:
    case 0x30:
    case 0x31:
    case 0x32: return 3;
    case 0x02:
    case 0x03:
    case 0x0B:
    case 0x0C:
    case 0x0E:
    case 0x10: return 2;
    case 0x04:
    case 0x05:
    case 0x09:
    case 0x0A: return 4;
    case 0x0F:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x14: return 1;
    case 0x2C: return t1 == T1Decimals::two ? 2 : -1;
    // 0x2C has its own case above, so the RTD test ends at 0x2B.
    default: return range_code >= 0x20 && range_code <= 0x2B ? 2 : -1;  // the RTD ranges
    }
}
