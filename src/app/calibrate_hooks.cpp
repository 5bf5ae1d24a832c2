/*
 * Fills the table's calibrate entry with a call to calibration_entry.
 */
#include "app/hooks.hpp"

#include "calibrate/calibration_menu.hpp"
#include "shell/subsystems.hpp"

void add_calibrate_hooks(Subsystems& hooks)
{
    hooks.calibrate = [] { calibration_entry(); };
}
