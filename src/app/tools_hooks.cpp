/*
 * Connects three menu hooks to the terminal menu, the run display and the file menu.
 */
#include "app/hooks.hpp"

#include "display/run_display.hpp"
#include "shell/subsystems.hpp"
#include "tools/module_log.hpp"
#include "tools/terminal.hpp"

void install_tools_hooks()
{
    Hooks.terminal = [] { terminal_menu(); };
    Hooks.run = [] { run_display(); };
    Hooks.file = [] { file_menu(); };
}
