/*
 * Carries out one request from start to end: check the text, start tracing, open the line, do one
 * exchange, close the line, report. The link's state is global, so the status is copied into a
 * local before the line closes, and the report uses only that copy and the buffer. Trouble before
 * the exchange returns 2, trouble in it returns 1.
 */
#include "link/command_mode.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/timing.hpp"
#include "platform/printable.hpp"
#include "platform/trace_port.hpp"

namespace {

constexpr std::size_t kLongestCommand = 77;  // with its checksum and CR it fills a reply area

}  // namespace

int run_command_mode(const CommandLine& cl, std::FILE* out, std::FILE* err)
{
    const std::string text = cl.command.value_or("");
    if (text.empty() || text.size() > kLongestCommand || text.find('\r') != std::string::npos) {
        std::fprintf(err, "tavo-util: the command must be 1 to %zu characters without a carriage return\n",
                     kLongestCommand);
        return 2;
    }
    if (!cl.trace_file.empty() && !platform::tracing() && !platform::set_trace_file(cl.trace_file)) {
        std::fprintf(err, "tavo-util: cannot write the trace file %s: %s\n", platform::printable(cl.trace_file).c_str(),
                     std::strerror(errno));
        return 2;
    }

    calibrate_loop_speed();
    Link.ComPaths = cl.com_paths;
    if (!open_line_8n1(0, cl.baud)) {
        // The reason names the device already.
        std::fprintf(err, "tavo-util: cannot open COM1: %s\n", Link.LastOpenError.c_str());
        return 2;
    }

    // The zero fill supplies the terminator behind the CR that is put in below.
    char buf[kCommandBuffer] = {};
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\r';
    {
        const ScopedChecksum checksum(cl.checksum ? 1 : 0);
        transact(buf);
    }
    const int status = Link.CommStatus;
    close_line();

    if (status == CommBadReply) {
        std::fprintf(err, "Reply with a wrong checksum: %s\n", platform::printable(buf).c_str());
        return 1;
    }
    if (status != CommOk) {
        std::fprintf(err, "No response\n");
        return 1;
    }
    std::fprintf(out, "%s\n", platform::printable(buf).c_str());
    // A refusal is still a reply, so it has been printed on out before the exit status turns to 1.
    return buf[0] == '?' ? 1 : 0;
}
