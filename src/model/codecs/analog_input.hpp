#pragma once
// The input ranges of the analog input modules: 6831, 6832, 6836, the RTD module and the eight-channel
// modules that share their tables.
#include "model/codecs/field_codec.hpp"

extern const char* const k6831Ranges[14];
extern const char* const k6832Ranges[6];
extern const char* const k6836Ranges[5];  // the pick list; the display uses the 6831 texts
extern const char* const kRtdRanges[13];  // RangeCode 0x20..0x2C

namespace codec {

extern const FieldCodec kRange6831;  // 0x00..0x06, the thermocouples 0x0E..0x14
extern const FieldCodec kRange6832;  // 0x08..0x0D
extern const FieldCodec kRange6836;  // 0x00..0x03 and the current range 0x06
extern const FieldCodec kRangeRtd;   // 0x20..0x2C
// The 6836's display table: the first seven 6831 texts, by RangeCode 0..6.
extern const FieldCodec kRange6836Display;

// Where the 6831 list starts: a valid code at its item; a code outside the field at the code itself up
// to 7, else seven below it.
int range_6831_list_start(int range_code);
// Where the 6836 list starts: a valid code at its item, any other code at the code itself.
int range_6836_list_start(int range_code);
// The 6831 range text of the setting panel and of the confirmation before a write: the table at the
// code below 0x0E, seven below it from 0x0E on.
const char* range_6831_panel_text(int range_code);
// The range text of the 6831/6832 setting page: a 6831 code from its table, else a 6832 code from its
// own; "" for any other code.
const char* input_range_text(int range_code);

}  // namespace codec
