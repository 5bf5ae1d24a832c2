#pragma once
// Puts the terminal, the run display and the module log into the main menu's hooks.
void install_tools_hooks();
