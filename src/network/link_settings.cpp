/*
 * Turns the port and baud indexes in Program.link into a name, a rate and an open line; a changed
 * index takes effect at the next open.
 */
#include "network/link_settings.hpp"

#include "link/code_tables.hpp"
#include "link/line.hpp"
#include "model/program_state.hpp"

const char* com_port_name(int port)
{
    static const char* const names[] = {"COM1", "COM2", "COM3", "COM4"};
    return port >= 0 && port < 4 ? names[port] : "COM?";
}

long current_baud_rate() { return baud_rate_of_code(Program.link.baud_index); }

int open_current_line() { return open_line_8n1(Program.link.com_port, current_baud_rate()); }

void reset_link_settings() { Program.link = LinkSettings{}; }
