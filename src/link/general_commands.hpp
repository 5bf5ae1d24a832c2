#pragma once
// The commands every module family shares: configuration, name and version, analog and digital
// data, channel enables, burn-out status and the plain "!AA" acknowledged command.
// Results: 1 success, 0 failure; data reads also -1 (reply not of the kind), -2 under, -3 over range.
// The reason of a failure stays in CommStatus.
#include <cstdint>
#include <string>

struct ModuleConfiguration {
    int address = 0;
    int range_code = 0;  // TT
    int baud_code = 0;   // CC
    int format = 0;      // FF, the DataFormatCode byte
};

// $AA2 to the address given (no address rule) -> !AATTCCFF. Fields parsed up to the first bad pair.
int read_configuration(int address, ModuleConfiguration& out);
// %AANNTTCCFF, AA as the caller passes it -> "!" and a valid address pair: 1; a bad pair: 0; not "!": -1.
int set_configuration(int old_address, int new_address, int range_code, int baud_code, int format);

// $AAM -> !AA[TAVO]name; the name (at most five characters) goes into the module's record.
int read_module_name(int address);
// $AAF -> !AA and the version text.
int read_firmware_version(int address, std::string& version);

// #AA -> ">" and the data in the data format given.
int read_analog_input(int address, int data_format, double& value);
// #AAN for channel 0..7; 0 without sending for any other channel.
int read_channel_input(int address, int data_format, double& value, int channel);

// $AA5VV -> !AA.
int set_channel_enable(int address, int mask);
// $AA6 -> !AAVV.
int read_channel_enable(int address, int& mask);

// $AA6 -> "!" and three pairs at characters 1, 3 and 5; each valid pair is stored, the others left.
// 1 when the reply starts with "!", else -1.
int read_digital_io(int address, std::uint8_t out[3]);
// #AABBDD -> ">": 1, else -1.
int write_digital_output(int address, int bb, int dd);
// @AADO0n, n a decimal digit -> !AA; 0 without sending for any other n.
int set_digital_output(int address, int channel);

// $AAB -> !AA and one digit; burnt_out when the digit is "1".
int read_burnout_status(int address, bool& burnt_out);

// The caller's whole command (a CR is added when it has none) -> !AA.
int send_checked_command(const char* text);
