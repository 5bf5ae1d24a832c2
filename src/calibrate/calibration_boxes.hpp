#pragma once
// The pop-ups every calibration procedure shares: the result, the processing notice while a module
// calibrates, and the boxes the procedures open.
#include <string>

#include "shell/toolkit.hpp"

// "Calibration is successful " or "Calibration failure   " in white on red; waits for a key.
void calibration_result(int success);

// The yellow-on-blue notice at (20, 7) while the module works; line1 at (22, 9), line2 at (22, 11).
void open_processing_box(ScreenBox& box, const char* line1, const char* line2);
// The zero/span form of it.
void open_calibration_processing_box(ScreenBox& box);

// A procedure's own box: black on light grey, single black frame, black shadow.
BoxLook procedure_box(int left, int top, int width, int height);
// Opens it with its title in white on red, and sets the box's colours.
void open_procedure_box(ScreenBox& box, const BoxLook& look, const char* title);

// A white-on-red pop-up at (20, 7), 30 wide, with lines at (22, 9 + 2 i) (or the rows given);
// waits for a key and closes.
void red_notice(int height, const char* const* lines, const int* rows, int count);

// A line a procedure writes into its box.
struct ScreenLine {
    int y;
    std::string text;
};

constexpr const char* kCalibrationFailure = "Calibration failure   ";
constexpr const char* kCalibrationSuccess = "Calibration is successful ";
