#pragma once
// Identifying the module at one address and filling its record: the probe of address 00 (a module in
// its INIT* state answers there whatever its own address), and the probe of the other addresses.
#include <cstdint>

// The configuration a probe of address 00 found.
struct InitProbe {
    int address = 0;        // the address the module is configured for
    int range_code = 0;     // TT (a four-channel output module: channel 0's range)
    int baud_code = 0;      // CC
    int format = 0;         // FF
    int init = 0;           // 1: the module is in its INIT* state (answers only at 00)
};

// Tries of each repeat-until-accepted loop of the probes of 00. A module that writes its EEPROM is
// silent for tens of milliseconds; twenty tries of a 10-count wait and a 20-unit pause give it
// well over a second.
constexpr int kProbeRepeatTries = 20;

// 1 found and recorded (its address in `address`), 0 not.
int identify_at_00(int& address);
// Address 1..255: 1 found and recorded, 0 not.
int identify_at(int address);

int probe_init_state(InitProbe& out);
int probe_output_module_init_state(InitProbe& out);
// $AA2c: channel c's range, the BaudCode and the channel's configuration byte. 1 ok, 0 fail.
int read_output_channel_config(int address, int channel, int& range, int& baud_code, int& config);

// Fills the configuration fields of the record from TT, CC and FF; returns FF.
int store_configuration(int address, int tt, int cc, int ff);
// A name from the record's range code, for a module that does not say its name.
void name_from_range(int address);
