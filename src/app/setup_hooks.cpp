/*
 * Fills the table's setup entry with a call to setup_module.
 */
#include "app/hooks.hpp"

#include "setup/setup_entry.hpp"
#include "shell/subsystems.hpp"

void add_setup_hooks(Subsystems& hooks)
{
    hooks.setup = [] { setup_module(); };
}
