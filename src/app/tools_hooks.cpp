/*
 * Fills the terminal, run and file entries, each with a call into its subsystem.
 */
#include "app/hooks.hpp"

#include "display/run_display.hpp"
#include "shell/subsystems.hpp"
#include "tools/module_log.hpp"
#include "tools/terminal.hpp"

void add_tools_hooks(Subsystems& hooks)
{
    hooks.terminal = [] { terminal_menu(); };
    hooks.run = [] { run_display(); };
    hooks.file = [] { file_menu(); };
}
