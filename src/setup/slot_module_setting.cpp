/*
 * Defines two slot functions that return at once and use no argument.
 */
#include "setup/base_slot_pages.hpp"

void slot_module_setting(int, int) {}
void slot_channel_enable_page(int, int) {}
