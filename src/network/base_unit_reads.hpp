#pragma once
// What the search reads from a 7800 base unit: its configuration and the cards in its slots.
struct ModuleRecord;
struct InitProbe;

// A base unit found by name at its own address: configuration, slot types and slot settings.
void read_base_unit(int address, ModuleRecord& record);
// The slot types and, per card, its range, format and channel enables (TimeoutCount as the caller set).
void read_base_unit_slots(int address, ModuleRecord& record);
// The INIT* probe of a base unit at address 00: 1 with its address, baud, format and init flag.
int probe_base_unit_at_00(InitProbe& out);
