/*
 * Translates range, baud, format and checksum codes into display texts, and some of them into
 * numbers. The range table is built at compile time and indexed directly by code, as are the baud
 * rates and alarm decimals, so the position of an entry is its meaning. Lookups with a bounds
 * check answer an unknown code with a fixed text or -1 and do not read outside the table.
 */
#include "link/code_tables.hpp"

#include <array>

#include "model/codecs/common.hpp"

namespace {

struct RangeEntry {
    const char* name;
    const char* unit;
};

// \xEA is the ohm sign and \xF8 the degree sign of the PC character set.
constexpr const char* kDegC =
    "\xF8"
    "C";

constexpr std::array<RangeEntry, kRangeIndexes> make_ranges()
{
    std::array<RangeEntry, kRangeIndexes> t{};
    // Each entry gets this text first, so a code with no line below, such as 0x07, yields a
    // readable name and not a null pointer.
    for (auto& e : t) e = {"INVALID MODULE      ", ""};
    t[0x00] = {"+/-15mV             ", "mV"};
    t[0x01] = {"+/-50mV             ", "mV"};
    t[0x02] = {"+/-100mV            ", "mV"};
    t[0x03] = {"+/-500mV            ", "mV"};
    t[0x04] = {"+/-1V               ", "V"};
    t[0x05] = {"+/-2.5V             ", "V"};
    t[0x06] = {"+/-20mA             ", "mA"};
    t[0x08] = {"+/-10V              ", "V"};
    t[0x09] = {"+/-5V               ", "V"};
    t[0x0A] = {"+/-1V               ", "V"};
    t[0x0B] = {"+/-500mV            ", "mV"};
    t[0x0C] = {"+/-150mV            ", "mV"};
    t[0x0D] = {"+/-20mA             ", "mA"};
    t[0x0E] = {"T/C Type J          ", kDegC};
    t[0x0F] = {"T/C Type K          ", kDegC};
    t[0x10] = {"T/C Type T          ", kDegC};
    t[0x11] = {"T/C Type E          ", kDegC};
    t[0x12] = {"T/C Type R          ", kDegC};
    t[0x13] = {"T/C Type S          ", kDegC};
    t[0x14] = {"T/C Type B          ", kDegC};
    t[0x20] = {"PT/.00385 +/-100    ", kDegC};
    t[0x21] = {"PT/.00385 0 to 100  ", kDegC};
    t[0x22] = {"PT/.00385 0 to 200  ", kDegC};
    t[0x23] = {"PT/.00385 0 to 600  ", kDegC};
    t[0x24] = {"PT/.003916 +/-100   ", kDegC};
    t[0x25] = {"PT/.003916 0 to 100 ", kDegC};
    t[0x26] = {"PT/.003916 0 to 200 ", kDegC};
    t[0x27] = {"PT/.003916 0 to 600 ", kDegC};
    t[0x28] = {"Ni 120\xEA -80 to 100  ", kDegC};
    t[0x29] = {"Ni 100\xEA 0 to 100    ", kDegC};
    // The literal is split after \xF8 because a hexadecimal escape takes in every hex digit that
    // follows, and 'C' is one. The \xEA needs no split, since '@' ends it.
    t[0x2A] = {
        "Cu 10\xEA@25\xF8"
        "C 0 to 120",
        kDegC};
    t[0x2B] = {
        "Cu 10\xEA@0\xF8"
        "C 0 to 120 ",
        kDegC};
    t[0x2C] = {
        "T1 -50\xF8"
        "C to 150\xF8"
        "C",
        kDegC};
    t[0x30] = {"0 to 20 mA output   ", "mA"};
    t[0x31] = {"4 to 20 mA output   ", "mA"};
    t[0x32] = {"0 to 10 V output    ", "V"};
    t[0x40] = {"Digital I/O         ", ""};
    t[0x41] = {"Relay output        ", ""};
    t[0x42] = {"Digital Input       ", ""};
    t[0x43] = {"16 Digital Input    ", ""};
    t[0x44] = {"16 Digital Output   ", ""};
    // The 6871 is sub-type 5: a working 16-input module, labelled as the 6873 rather than invalid.
    t[0x45] = {"16 Digital Input    ", ""};
    t[0x50] = {"Counter             ", ""};
    t[0x51] = {"Frequency Input     ", "Hz"};
    t[0x52] = {"Rpm       Input     ", ""};
    t[0x53] = {"7800 module         ", ""};
    return t;
}

constexpr auto kRanges = make_ranges();

// The index is the baud code: 6 gives 9600. Inserting or removing a rate would shift the codes
// after it.
constexpr long kBaudRates[] = {0, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
const int kFirstOfferedBaud = codec::kBaud.lowest();

// One entry for each range code 0x00 to 0x14; 0x0E has 2 places and 0x0F has 1.
constexpr int kAlarmDecimals[] = {3, 3, 2, 2, 4, 4, 3, 0, 3, 4, 4, 2, 2, 3, 2, 1, 2, 1, 1, 1, 1};

}  // namespace

const char* range_name(int index)
{
    // The lower bound is tested while index is still an int; cast to size_t, a negative one would
    // become a huge position.
    return index >= 0 && index < kRangeIndexes ? kRanges[std::size_t(index)].name : "INVALID MODULE      ";
}

const char* range_unit(int index)
{
    return index >= 0 && index < kRangeIndexes ? kRanges[std::size_t(index)].unit : "";
}

const char* baud_text(int code) { return codec::kBaud.text_of(code); }

long baud_rate_of_code(int code) { return code >= 0 && code < int(std::size(kBaudRates)) ? kBaudRates[code] : -1; }

int baud_code_of_rate(long rate)
{
    // The scan starts at kFirstOfferedBaud, so a rate whose code lies below it gives -1, although
    // baud_rate_of_code still converts that code.
    for (int c = kFirstOfferedBaud; c < int(std::size(kBaudRates)); ++c)
        if (kBaudRates[c] == rate) return c;
    return -1;
}

// The mask lets callers pass the whole format byte: 0x42 has the checksum bit set and still
// selects text 2.
const char* data_format_text(int format) { return kFormatTexts[format & kFormatMask]; }

const char* checksum_text(int on) { return kChecksumTexts[on ? 1 : 0]; }

int alarm_decimals(int range_code)
{
    // 0 is a valid number of places, so callers must test for a negative result; set_alarm_limit
    // sends nothing when it gets -1 and scaling is off.
    return range_code >= 0 && range_code < int(std::size(kAlarmDecimals)) ? kAlarmDecimals[range_code] : -1;
}
