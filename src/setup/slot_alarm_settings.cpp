/*
 * Defines slot_alarm_settings, which returns at once and uses neither argument.
 */
#include "setup/base_slot_pages.hpp"

void slot_alarm_settings(int, int) {}
