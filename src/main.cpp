// tavo-util: the command line, the choice of back-ends, and the start.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/hooks.hpp"
#include "app/no_answer_box.hpp"
#include "app/port_choice.hpp"
#include "batch/all_rates_scan.hpp"
#include "batch/backup.hpp"
#include "batch/live_record.hpp"
#include "batch/restore.hpp"
#include "batch/scan_json.hpp"
#include "batch/stop_request.hpp"
#include "link/code_tables.hpp"
#include "link/command_mode.hpp"
#include "link/line.hpp"
#include "model/command_line.hpp"
#include "model/program_state.hpp"
#include "network/link_settings.hpp"
#include "network/scan_mode.hpp"
#include "network/search.hpp"
#include "platform/printable.hpp"
#include "platform/printer.hpp"
#include "platform/terminal_session.hpp"
#include "platform/trace_port.hpp"
#include "serve/mqtt_url.hpp"
#include "serve/serve_mode.hpp"
#include "shell/startup.hpp"
#include "shell/subsystems.hpp"
#include "tools/module_log.hpp"

namespace {

bool utf8_log(const CommandLine& cl)
{
    if (cl.encoding != LogEncoding::automatic) return cl.encoding == LogEncoding::utf8;
    if (!cl.output_file.empty() || !::isatty(STDOUT_FILENO)) return false;
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// --scan prints the module log, to standard output or to --output FILE.
int scan(const CommandLine& cl)
{
    if (cl.format == ScanFormat::json)
        return run_scan_mode(cl, stdout, stderr, [&cl](std::FILE* out) { return write_scan_json(out, cl.baud); });
    const bool utf8 = utf8_log(cl);
    return run_scan_mode(cl, stdout, stderr, [utf8](std::FILE* out) {
        const std::string text = utf8 ? cp437_to_utf8(module_log_text()) : module_log_text();
        return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
    });
}

// The screen mode: COM1 at the rate asked for, as the COMport panel then shows.
int screen(const CommandLine& cl)
{
    install_no_answer_box();  // the screen's own report of a module that stopped answering
    platform::set_printer_name(cl.printer);
    if (cl.baud_given) Program.link.baud_index = baud_code_of_rate(cl.baud);
    Program.search_limit = cl.highest;

    std::string why;
    if (!platform::start_terminal(cl.mono, why)) {
        std::fprintf(stderr, "tavo-util: %s\n", why.c_str());
        return 1;
    }
    const int status = run_program(program_subsystems(), StartOptions{.title = !cl.no_title});
    close_line();
    platform::stop_terminal();
    // The terminal's own screen comes back when the program's is closed: say goodbye there as well.
    if (status == 0) std::printf("%s\n", kExitLine);
    return status;
}

int run(const CommandLine& cl)
{
    if (cl.command) return run_command_mode(cl);
    if (cl.scan && cl.all_rates) {
        StopRequests stop(true);
        return run_all_rates_mode(cl, stdout, stderr, stop.check());
    }
    if (cl.scan) return scan(cl);
    if (!cl.record_file.empty()) {
        StopRequests stop(false);
        RecordHooks hooks;
        hooks.stop = stop.check();
        return run_record_mode(cl, stderr, hooks);
    }
    if (cl.serve) {
        StopRequests stop(false);
        ServeHooks hooks;
        hooks.stop = stop.check();
        return run_serve_mode(cl, stderr, hooks);
    }
    if (!cl.backup_file.empty()) return run_backup_mode(cl);
    if (!cl.restore_file.empty()) return run_restore_mode(cl);
    return screen(cl);
}

}  // namespace

int main(int argc, char** argv)
{
    ParseResult pr = parse_command_line(argc, argv);
    if (!pr.ok) {
        std::fputs(refusal_text(pr.error).c_str(), stderr);
        return 2;
    }
    const CommandLine& cl = pr.cl;
    // A password on the command line is seen by every user in ps: gone from there once it is read.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--mqtt=", 7) == 0 || (std::strcmp(argv[i - 1], "--mqtt") == 0))
            wipe_url_password(argv[i]);
    if (cl.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("tavo-util %s\n", kProgramVersion);
        return 0;
    }

    for (std::size_t i = 0; i < Link.ComPaths.size(); ++i) Link.ComPaths[i] = cl.com_paths[i];
    install_port_opener();
    if (std::string why; !load_simulated_networks(cl.com_paths, why)) {
        std::fprintf(stderr, "tavo-util: %s\n", why.c_str());
        return 2;
    }
    if (!cl.trace_file.empty() && !platform::set_trace_file(cl.trace_file)) {
        std::fprintf(stderr, "tavo-util: cannot write the trace file '%s': %s\n",
                     platform::printable(cl.trace_file).c_str(), platform::trace_error().c_str());
        return 2;
    }
    // A full disk or a file size limit makes a write fail, not the program die half-way through it.
    std::signal(SIGXFSZ, SIG_IGN);
    const int status = run(cl);
    if (!platform::trace_error().empty())
        std::fprintf(stderr, "tavo-util: the trace file '%s' is incomplete: %s\n",
                     platform::printable(cl.trace_file).c_str(), platform::trace_error().c_str());
    return status;
}
