#pragma once
// Calibration commands of the single modules: input zero and span, the cold-junction sensor, and the
// output trims of the 6841 and the 6844's channels. The strain-gauge module's and the base unit's
// own calibration commands sit with their command sets. Results: 1 success, 0 failure (the reason in
// CommStatus); text outputs are left unchanged on failure.
#include <string>

// $AA1 / $AA0 -> exactly three characters beginning with "!". The caller sets the wait (8).
int calibrate_zero(int address);
int calibrate_span(int address);

// $AA3 -> ">" and the cold-junction temperature: 1 with the text after ">", 0 with an empty text.
int read_cjc(int address, std::string& text);
// $AA9, the sign ('+' or '-') and the count 0..0xFFFF in four hex digits -> "!AA" (three characters).
// 0 without sending for another sign or a count out of range.
int set_cjc_offset(int address, char sign, int count);
// One count of the cold-junction offset is 1/110 degC: the sign and the count of an offset in degC
// (the magnitude times 110, truncated toward zero).
void cjc_offset_count(float offset, char& sign, int& count);

// Each answers "!" and a valid address pair. A step is two upper-case hex digits, a signed byte in
// two's complement ("01", "FF", "14", "EC"); another text fails with nothing sent.
int output_trim_step(int address, const char* step);  // $AA3NN; the caller sets the wait (8)
int output_calibrate_4ma(int address);                // $AA0, TimeoutCount 100
int output_calibrate_20ma(int address);               // $AA1, TimeoutCount 100
int output_store_startup(int address);                // $AA4, TimeoutCount 100
// The 6844's channel n (0..3; another fails with nothing sent) as the digit after the command letter.
int channel_trim_step(int address, int channel, const char* step);  // $AA3nNN
int channel_calibrate_4ma(int address, int channel);                // $AA0n, TimeoutCount 100
int channel_calibrate_20ma(int address, int channel);               // $AA1n, TimeoutCount 100
int channel_store_startup(int address, int channel);                // $AA4n, TimeoutCount 100
