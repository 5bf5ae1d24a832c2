#pragma once
// Zero (offset) and span calibration of analog inputs: the single modules, the 6836, and the input
// cards in a base unit's slots. The screen names the signal to apply; only Enter there sends the
// calibration command, after which the module is silent until it is done.
struct ModuleRecord;

enum class InputPoint { zero, span };

void zero_calibration(const ModuleRecord& record, int address);
void span_calibration(const ModuleRecord& record, int address);
void gauge_zero_calibration(const ModuleRecord& record, int address);
void gauge_span_calibration(const ModuleRecord& record, int address);
void slot_zero_calibration(const ModuleRecord& record, int address, int slot);
void slot_span_calibration(const ModuleRecord& record, int address, int slot);

// Polls after a single module's calibration command (TimeoutCount 2), and a slot's (at most 400).
constexpr int kCalibrationPolls = 1000;
constexpr int kSlotCalibrationPolls = 400;
