#pragma once
// Puts the Setup entry into the main menu's hooks.
void install_setup_hooks();
