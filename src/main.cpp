// tavo-util: the command line, the choice of back-ends, and the start.
#include <cstdio>

#include "app/port_choice.hpp"
#include "link/command_mode.hpp"
#include "link/line.hpp"
#include "platform/trace_port.hpp"
#include "shell/command_line.hpp"

int main(int argc, char** argv) {
    ParseResult pr = parse_command_line(argc, argv);
    if (!pr.ok) {
        std::fprintf(stderr, "tavo-util: %s\n%s", pr.error.c_str(), usage_text());
        return 2;
    }
    const CommandLine& cl = pr.cl;
    if (cl.help) { std::fputs(usage_text(), stdout); return 0; }
    if (cl.version) { std::printf("tavo-util %s\n", kProgramVersion); return 0; }

    for (std::size_t i = 0; i < ComPaths.size(); ++i) ComPaths[i] = cl.com_paths[i];
    install_port_opener();
    if (!cl.trace_file.empty() && !platform::set_trace_file(cl.trace_file)) {
        std::fprintf(stderr, "tavo-util: cannot write the trace file '%s'\n", cl.trace_file.c_str());
        return 2;
    }
    if (cl.command) return run_command_mode(cl);
    std::fprintf(stderr, "tavo-util: the full-screen program is not built yet\n");
    return 1;
}
