/*
 * Holds the codes and texts of the settings that modules have in common, and translates the alarm
 * mode between its record form, its number and its backup name. The codecs pair codes and texts by
 * position, and the alarm names follow the same order, so these arrays must be changed together.
 */
#include "model/codecs/common.hpp"

#include <iterator>

const char* const kBaudTexts[8] = {"1200  ", "2400  ", "4800  ", "9600  ", "19200 ", "38400 ", "57600 ", "115200"};
const char* const kFormatTexts[4] = {"Engineering unit", "% of FSR        ", "Twos complement ", "Ohms (\xEA)        "};
const char* const kChecksumTexts[2] = {"Disable", "Enable "};
const char* const kAlarmModeTexts[3] = {"Disable  ", "Momentary", "Latch    "};
const char* const kYesNoTexts[2] = {"Yes", "No "};
const char* const kIntegrationTexts[2] = {"50 ms(60Hz)", "60 ms(50Hz)"};
const char* const kEnableTexts[2] = {"Disable", "Enable "};

namespace codec {
namespace {

constexpr int kBaudCodes[] = {3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kFormatCodes[] = {0, 1, 2, 3};
constexpr int kBitCodes[] = {0, 1};
constexpr int kAlarmModeCodes[] = {0, 1, 2};
const char* const kAlarmModeNames[3] = {"off", "momentary", "latching"};

}  // namespace

constinit const FieldCodec kBaud{"baud", kBaudCodes, kBaudTexts};
constinit const FieldCodec kFormat{"format", kFormatCodes, kFormatTexts};
constinit const FieldCodec kChecksum{"checksum", kBitCodes, kChecksumTexts};
// The null name means that this field has no key of its own in a backup.
constinit const FieldCodec kIntegration{nullptr, kBitCodes, kIntegrationTexts};
constinit const FieldCodec kAlarmMode{"mode", kAlarmModeCodes, kAlarmModeTexts};

const char* checksum_text(int checksum) { return kChecksumTexts[checksum == 1 ? 1 : 0]; }

const char* checksum_confirmation_text(int checksum) { return checksum == 1 ? "Enable" : "Disable"; }

// The latching flag counts only while the alarm is enabled: (0, 1) gives 0, (1, 0) gives 1 and (1,
// 1) gives 2.
int alarm_mode_of_record(int enabled, int latching) { return enabled ? (latching ? 2 : 1) : 0; }

const char* alarm_mode_name(int mode)
{
    const int i = kAlarmMode.index_of(mode);
    return i < 0 ? kAlarmModeNames[0] : kAlarmModeNames[i];
}

int alarm_mode_of(const std::string& name)
{
    // The comparison is exact, so "Latching" or a padded screen text gives -1.
    for (int i = 0; i < int(std::size(kAlarmModeNames)); ++i)
        if (name == kAlarmModeNames[i]) return kAlarmMode.code_at(i);
    return -1;
}

}  // namespace codec
