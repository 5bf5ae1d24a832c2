/*
 * Runs the four installers, each filling its own members of Hooks.
 */
#include "app/hooks.hpp"

void install_hooks()
{
    install_network_hooks();
    install_tools_hooks();
    install_setup_hooks();
    install_calibrate_hooks();
}
