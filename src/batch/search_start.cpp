/*
 * Prepares a search: start_search_line sets the device paths, network state, timing and module
 * table, in that order, before reopen_at opens the line.
 */
#include "batch/search_start.hpp"

#include "link/code_tables.hpp"
#include "link/line.hpp"
#include "link/repeat.hpp"
#include "network/link_settings.hpp"
#include "network/search.hpp"
#include "shell/module_table.hpp"
#include "shell/timing.hpp"

bool reopen_at(long rate, std::FILE* err)
{
    close_line();
    // Set before opening, since open_current_line is given no rate.
    CurrentLink.baud_index = baud_code_of_rate(rate);
    if (open_current_line()) return true;
    std::fprintf(err, "tavo-util: cannot open COM1 at %ld baud: %s\n", rate, LastOpenError.c_str());
    return false;
}

bool start_search_line(const CommandLine& cl, long rate, std::FILE* err)
{
    ComPaths = cl.com_paths;
    reset_network_state();
    calibrate_loop_speed();
    if (!allocate_module_table()) {
        std::fprintf(err, "tavo-util: no memory for the module table\n");
        return false;
    }
    if (!reopen_at(rate, err)) return false;
    // The reporter keeps `err`, which must stay open while it is installed.
    set_no_answer_reporter([err](const char* line1, const char*, int, int) {
        std::fprintf(err, "tavo-util: %s\n", line1);
    });
    return true;
}
