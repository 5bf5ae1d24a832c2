// tavo-util: the command line, the choice of back-ends, and the start.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/hooks.hpp"
#include "app/no_answer_box.hpp"
#include "app/port_choice.hpp"
#include "link/command_mode.hpp"
#include "link/line.hpp"
#include "network/scan_mode.hpp"
#include "platform/printable.hpp"
#include "platform/printer.hpp"
#include "platform/terminal_session.hpp"
#include "platform/trace_port.hpp"
#include "shell/command_line.hpp"
#include "shell/startup.hpp"
#include "tools/module_log.hpp"

namespace {

// --scan prints the module log, to standard output or to --output FILE.
int scan(const CommandLine& cl) {
    std::FILE* out = stdout;
    if (!cl.output_file.empty()) {
        out = std::fopen(cl.output_file.c_str(), "wb");
        if (!out) {
            std::fprintf(stderr, "tavo-util: cannot write '%s': %s\n", platform::printable(cl.output_file).c_str(),
                         std::strerror(errno));
            return 2;
        }
    }
    int status = run_scan_mode(cl, out, stderr, write_module_log);
    if (out != stdout && std::fclose(out) != 0 && status == 0) {
        std::fprintf(stderr, "tavo-util: cannot write '%s'\n", platform::printable(cl.output_file).c_str());
        status = 2;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    ParseResult pr = parse_command_line(argc, argv);
    if (!pr.ok) {
        // The error quotes the argument as given: shown escaped, as every outside text.
        std::fprintf(stderr, "tavo-util: %s\n%s", platform::printable(pr.error).c_str(), usage_text());
        return 2;
    }
    const CommandLine& cl = pr.cl;
    if (cl.help) { std::fputs(usage_text(), stdout); return 0; }
    if (cl.version) { std::printf("tavo-util %s\n", kProgramVersion); return 0; }

    for (std::size_t i = 0; i < ComPaths.size(); ++i) ComPaths[i] = cl.com_paths[i];
    install_port_opener();
    if (std::string why; !load_simulated_networks(cl.com_paths, why)) {
        std::fprintf(stderr, "tavo-util: %s\n", why.c_str());
        return 2;
    }
    if (!cl.trace_file.empty() && !platform::set_trace_file(cl.trace_file)) {
        std::fprintf(stderr, "tavo-util: cannot write the trace file '%s'\n",
                     platform::printable(cl.trace_file).c_str());
        return 2;
    }
    if (cl.command) return run_command_mode(cl);
    if (cl.scan) return scan(cl);
    install_hooks();
    install_no_answer_box();  // the screen's own report of a module that stopped answering
    platform::set_printer_name(cl.printer);

    std::string why;
    if (!platform::start_terminal(cl.mono, why)) {
        std::fprintf(stderr, "tavo-util: %s\n", why.c_str());
        return 1;
    }
    const int status = run_program();
    close_line();
    platform::stop_terminal();
    // The terminal's own screen comes back when the program's is closed: say goodbye there as well.
    if (status == 0) std::printf("%s\n", kExitLine);
    return status;
}
