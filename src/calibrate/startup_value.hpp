#pragma once
// The start-up output value: the user moves the output with the arrow keys while the screen shows it
// as the module reports it, and Enter makes the module keep its present output for power-up.
struct ModuleRecord;

void startup_value_calibration(const ModuleRecord& record, int address);                 // 6841
void channel_startup_calibration(const ModuleRecord& record, int address, int channel);  // 6844
void gauge_startup_calibration(const ModuleRecord& record, int address);                 // 6836
// A 7844 card: the channel is chosen first, Esc there ends it.
void slot_startup_calibration(const ModuleRecord& record, int address, int slot);

// Tries at an output value before "Module does not answer".
constexpr int kValueTries = 10;
// The 6836's excitation value stays within 0 .. 10 V (its value text has no sign).
constexpr float kGaugeLowest = 0.0f;
float step_gauge_value(float value, int key);
