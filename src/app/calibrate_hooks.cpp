/*
 * Connects the menu's Calibrate hook to the calibration menu's entry function.
 */
#include "app/hooks.hpp"

#include "calibrate/calibration_menu.hpp"
#include "shell/subsystems.hpp"

void install_calibrate_hooks()
{
    Hooks.calibrate = [] { calibration_entry(); };
}
