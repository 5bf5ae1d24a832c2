#pragma once
// Loading new firmware into a 7800 reset into its loader at address 0: the questions, then both
// images in numbered blocks with a progress bar, and the line back at 9600 baud.
#include <string>

// The screen and procedure behind the base unit's "Download Firmware" tab. Esc at any of the three
// questions returns with the line untouched. Returns 0.
int firmware_download(int address);

// The transfer itself, once the questions have been answered: `choice` '1'..'4' is the line speed,
// `name` the firmware file. The progress bar must be on the screen. Every end shows its message and
// leaves the line at 9600 baud (the COMport setting with it).
void run_firmware_transfer(char choice, const std::string& name);

// Attempts per block (announcement, block, acknowledgement) and for the second image's announcement.
constexpr int kLoaderBlockTries = 10;
constexpr int kLoaderTimeoutCount = 32;
constexpr int kProgressSteps = 54;
