#pragma once
// The Calibrate entry: the module chooser, the calibration menu of the chosen module (for a base unit
// its calibratable cards, then the calibrations of the chosen card), and the dispatch to the
// procedures. Every procedure works on a copy of the module's record taken at the Enter that chose it.
#include <string>
#include <vector>

struct ModuleRecord;

// Module chooser, calibration menu, chooser again, until Esc in the chooser.
void calibration_entry();
// Two bells and nothing more for a module without calibrations.
void calibration_menu(int address);
void slot_calibration_menu(int slot, int address);

// The items the menus offer, as their texts (trailing blanks kept); empty for a module or card
// without calibrations (a base unit may list none).
std::vector<std::string> calibration_items(const ModuleRecord& record);
std::vector<std::string> slot_calibration_items(const ModuleRecord& record, int slot);
// Whether the module has a calibration menu at all (a base unit always has one, maybe empty).
bool has_calibration_menu(const ModuleRecord& record);
