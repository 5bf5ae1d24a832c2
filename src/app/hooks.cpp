/*
 * Passes one empty table through four functions, each adding its entries.
 */
#include "app/hooks.hpp"

#include "shell/subsystems.hpp"

Subsystems program_subsystems()
{
    Subsystems hooks;
    add_network_hooks(hooks);
    add_tools_hooks(hooks);
    add_setup_hooks(hooks);
    add_calibrate_hooks(hooks);
    return hooks;
}
