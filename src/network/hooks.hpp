#pragma once
// Puts the network's entries into the main menu's hooks: the first search, COMport, Search and the
// module list.
void install_network_hooks();
