#pragma once
// The program's sense of time: LoopsPerTick polls make about 6 ms, a delay unit about 1.2 ms.
#include <cstdint>

// Measures LoopsPerTick against the monotonic clock (100,000 polls' worth, in hundredths).
void calibrate_loop_speed();

// Waits count units of LoopsPerTick / 5 polls; nothing when count <= 0.
void delay_units(int count);

// The deadline of a bounded serial wait: (LoopsPerTick + 1) x (timeout_count + 1) polls from now.
std::int64_t wait_deadline(int timeout_count);
