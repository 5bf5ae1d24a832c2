#pragma once
// Output trim calibration at fixed points: the output is driven to the point, the user trims it with
// the arrow keys against a meter, and Enter makes the module store the trimmed output as that point.
#include "shell/channel_choice.hpp"

struct ModuleRecord;

enum class OutputPoint { mA4, mA20, volts0, volts10 };

void output_point_calibration(const ModuleRecord& record, int address, OutputPoint point);                // 6841
void channel_point_calibration(const ModuleRecord& record, int address, int channel, OutputPoint point);  // 6844
void gauge_point_calibration(const ModuleRecord& record, int address, OutputPoint point);  // 6836, 0 V / 10 V
// A 7844 card: the channel is chosen first.
void slot_point_calibration(const ModuleRecord& record, int address, int slot, OutputPoint point);

// Tries at driving the output to the point before "Module does not answer".
constexpr int kDriveTries = 10;
constexpr int kDriveTimeout = 160;
// Polls of the 6836's configuration while it stores the value it was driven to.
constexpr int kSettlePolls = 400;

// The lines the output screens share.
constexpr const char* kAttachLine = "Attach meter to output terminal of the module";
constexpr const char* kOutputKeyHelp1 = "<ENTER> execute        <UP> increase            <DOWN> decrease";
constexpr const char* kOutputKeyHelp2 = "<ESC>  quit            <LEFT> fast decrease     <RIGHT> fast increase";
// Why a 6841 or 6844 in data format 3 is not driven to the point.
constexpr const char* kNotDrivenLine = "Data format 3 has no output value: not driven";
