#pragma once
// Identifying the module at one address and filling its record: the probe of address 00 (a module in
// its INIT* state answers there whatever its own address), and the probe of the other addresses.
#include <cstdint>

#include "link/init_probe.hpp"

// 1 found and recorded (its address in `address`), 0 not.
int identify_at_00(int& address);
// Address 1..255: 1 found and recorded, 0 not.
int identify_at(int address);

// Fills the configuration fields of the record from TT, CC and FF; returns FF.
int store_configuration(int address, int tt, int cc, int ff);
// A name from the record's range code, for a module that does not say its name.
void name_from_range(int address);
