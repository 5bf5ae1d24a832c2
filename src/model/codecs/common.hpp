#pragma once
// The fields every module's configuration shares: line rate, data format, checksum, and the alarm mode
// of the modules with an alarm.
#include <string>

#include "model/codecs/field_codec.hpp"

extern const char* const kBaudTexts[8];       // BaudCode 3..10
extern const char* const kFormatTexts[4];     // the four data formats
extern const char* const kChecksumTexts[2];   // "Disable", "Enable "
extern const char* const kAlarmModeTexts[3];  // "Disable  ", "Momentary", "Latch    "
extern const char* const kYesNoTexts[2];      // "Yes", "No "
extern const char* const kIntegrationTexts[2];
extern const char* const kEnableTexts[2];  // "Disable", "Enable "

namespace codec {

// BaudCode 3..10 ("1200  " .. "115200"); the module lists offer the first six, the base unit all eight.
extern const FieldCodec kBaud;
constexpr int kModuleBaudItems = 6;
// DataFormatCode bits 0-1; the usual list offers the first three, the RTD module all four.
extern const FieldCodec kFormat;
constexpr int kUsualFormatItems = 3;
// The checksum bit: "Disable", "Enable ".
extern const FieldCodec kChecksum;
// The panels' checksum text: "Enable " for 1, "Disable" for anything else.
const char* checksum_text(int checksum);
// The confirmation before a configuration write shows the checksum without the trailing blank.
const char* checksum_confirmation_text(int checksum);
// The integration-time bit: "50 ms(60Hz)", "60 ms(50Hz)".
extern const FieldCodec kIntegration;

// The alarm mode 0 off, 1 momentary, 2 latching: its list text and its name in a backup.
extern const FieldCodec kAlarmMode;
// The list index of an alarm as the record holds it (enabled, latching), and back.
int alarm_mode_of_record(int enabled, int latching);
// "off", "momentary", "latching" by mode; "off" for any other mode.
const char* alarm_mode_name(int mode);
// The mode of a name above, -1 for any other text.
int alarm_mode_of(const std::string& name);

}  // namespace codec
