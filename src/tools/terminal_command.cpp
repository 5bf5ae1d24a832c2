/*
 * Carries one command line through the link in a single buffer. The text is saved as the
 * terminal's last command, given its CR and sent with the count and checksum flag of this call,
 * and then the reply or the timeout text takes its place.
 */
#include "tools/terminal_command.hpp"

#include <cstring>

#include "link/link_state.hpp"
#include "link/transaction.hpp"
#include "model/program_state.hpp"

void reset_terminal_state()
{
    Program.terminal_command.clear();
    Program.terminal_count = 0;
}

void send_terminal_command(char* buffer, int timeout_count, int checksum, const char* timeout_text)
{
    std::size_t n = strnlen(buffer, kTerminalReplyLimit);
    buffer[n] = 0;
    // Saved before the CR is appended, so the line offered again later is the bare text.
    Program.terminal_command.assign(buffer, n);
    buffer[n] = '\r';
    buffer[n + 1] = 0;
    // A carried count resolves to the last one used: after a send with 80 it is 80. With
    // terminal_count still 0 it is Link.TimeoutCount, which the next line then records as the
    // terminal's own.
    if (timeout_count == kCarriedCount)
        timeout_count = Program.terminal_count > 0 ? Program.terminal_count : Link.TimeoutCount;
    Program.terminal_count = timeout_count;
    // Both guards must stay named locals: they last until the function returns, so transact runs
    // under them and the link gets its own settings back on the way out.
    const ScopedTimeout timeout(timeout_count);
    const ScopedChecksum with_checksum(checksum);
    transact(buffer);
    buffer[strnlen(buffer, kTerminalReplyLimit)] = 0;
    if (Link.CommStatus == CommNoReply) std::strcpy(buffer, timeout_text);
}
