#pragma once
// The network search: probe address 00, then every address up to the highest, and list the modules
// found in scan order.
#include <functional>
#include <string>

enum class ScanScreen { startup, interactive, none };

// 0: the line cannot be opened; -1: no module found; 1: modules found.
int startup_search();
// 0 also when the address prompt was left with Esc.
int interactive_search();
// 0..255, or -1 on Esc.
int ask_highest_address();
// Told after each address tried, with the number of modules found so far.
using ScanProgress = std::function<void(int address, int found)>;
// Asked after each address whether a screenless scan should stop there.
using ScanStop = std::function<bool()>;
// 0 when at least one module was found, -1 otherwise. A key waiting after an address stops the scan
// on a screen; `stop` does it without one.
int scan_network(int highest, ScanScreen screen, const ScanProgress& progress = {}, const ScanStop& stop = {});

// The address at which a key stopped the last scan is Program.scan_stopped_at, -1 when it ran to its end.

// The highest address the start-up search and Search try (--highest) is Program.search_limit;
// kHighestAddress by default, where their screens are as they always were. Below it, the scan screens
// show it and the main screen says the list is limited.
constexpr int kHighestAddress = 255;

// What the main screen says of the list and the line beside its key help: why the line would not
// open, or that the list is partial or limited; empty when there is nothing to say.
std::string main_screen_note();

// The list, counts and link settings back to their start values (tests).
void reset_network_state();
