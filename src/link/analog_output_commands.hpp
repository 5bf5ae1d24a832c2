#pragma once
// Commands of the analog output modules: the single-channel 6841 and the four-channel 6844.
// Results: 1 success, 0 failure with the reason in CommStatus (set_channel_config: also -1).
// Text outputs are left unchanged on failure.
#include <string>

struct ModuleRecord;

// $AA6 -> "!", a valid address pair and the last output value in the module's format.
int read_output_value(int address, std::string& text);
// $AA8 with TimeoutCount 50 -> as above: the current or voltage the module measures at its output.
int read_output_readback(int address, std::string& text);
// #AA and the value text -> ">".
int write_output(int address, const std::string& text);
// $AA6n, n the channel digit 0..3 -> as read_output_value.
int read_channel_output(int address, int channel, std::string& text);
// #AAn and the value text -> ">".
int write_channel_output(int address, int channel, const std::string& text);
// %, old address as given (the caller applies the address rule), new address, the channel's range,
// the record's BaudCode and (the channel's configuration byte OR channel), each as two hex digits.
// "!" and a valid address pair: 1; "!" otherwise: 0; any other reply: -1.
int set_channel_config(int old_address, int new_address, const ModuleRecord& record, int channel);
// $AA2c: channel c's range, the BaudCode and the channel's configuration byte (a strict read of 9
// characters with a valid address pair). 1 ok, 0 fail.
int read_output_channel_config(int address, int channel, int& range, int& baud_code, int& config);
