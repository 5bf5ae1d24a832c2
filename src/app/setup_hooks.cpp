/*
 * Connects the menu's Setup hook to the module setup function.
 */
#include "app/hooks.hpp"

#include "setup/setup_entry.hpp"
#include "shell/subsystems.hpp"

void install_setup_hooks()
{
    Hooks.setup = [] { setup_module(); };
}
