#pragma once
// Whatever the program changed outside itself (the terminal, a serial port's settings) is put back on
// every way out: a normal return, exit(), a fatal error, SIGINT, SIGTERM, SIGHUP, SIGQUIT.
#include <functional>

namespace platform {

// Registers a restore step; steps run once, newest first. `signal_safe` steps (only
// async-signal-safe calls such as tcsetattr and write) also run from the signal handlers; the
// others run only on a normal exit. Returns an id for remove_restore.
int add_restore(std::function<void()> step, bool signal_safe);
void remove_restore(int id);

// Runs every registered step now (idempotent). Called by the exit paths.
void run_restores();

// Installs the handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT (after ncurses has started, so ours
// win) and an atexit hook. A signal restores, then ends the program with 128 + the signal number.
void install_exit_guard();

}  // namespace platform
