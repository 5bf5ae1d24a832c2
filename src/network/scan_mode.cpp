#include "network/scan_mode.hpp"

#include <cstring>

#include "link/code_tables.hpp"
#include "link/line.hpp"
#include "link/repeat.hpp"
#include "network/link_settings.hpp"
#include "network/module_list.hpp"
#include "network/search.hpp"
#include "platform/printable.hpp"
#include "shell/module_table.hpp"
#include "shell/timing.hpp"

namespace {

// The few code page 437 bytes the tables hold, for a UTF-8 stream.
std::string to_utf8(const std::string& cp437)
{
    std::string out;
    for (unsigned char c : cp437) {
        if (c < 0x80) out += char(c);
        else if (c == 0xF8) out += "\u00B0";
        else if (c == 0xEA) out += "\u03A9";
        else out += '?';
    }
    return out;
}

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::string scan_line(int address)
{
    const ModuleRecord& r = module_record(address);
    const std::string range = r.range_code == 0x53 ? slot_summary_text(address) : std::string(range_name(r.range_code + r.io_subtype));
    char text[160];
    std::snprintf(text, sizeof text, "%3d(%02XH)  %-5.5s  %-20s  %-6s  %-16s  %-7s  %s", address, address, r.name,
                  to_utf8(range).c_str(), baud_text(r.baud_code), to_utf8(data_format_text(r.data_format)).c_str(),
                  checksum_text(r.checksum), r.answers_at_00 ? "INIT*" : "");
    return trimmed(text);
}

int run_scan_mode(const CommandLine& cl, std::FILE* out, std::FILE* err, const ScanReport& report)
{
    ComPaths = cl.com_paths;
    reset_network_state();
    const int code = baud_code_of_rate(cl.baud);
    CurrentLink.baud_index = code >= kFirstBaudIndex && code <= kLastBaudIndex ? code : 6;
    calibrate_loop_speed();
    if (!allocate_module_table()) {
        std::fprintf(err, "tavo-util: no memory for the module table\n");
        return 2;
    }
    if (!open_current_line()) {
        std::fprintf(err, "tavo-util: COM1 (%s) cannot be opened: %s\n", platform::printable(cl.com_paths[0]).c_str(),
                     LastOpenError.c_str());
        return 2;
    }
    set_no_answer_reporter([err](const char* line1, const char*, int, int) {
        std::fprintf(err, "tavo-util: %s\n", line1);
    });
    const int r = scan_network(cl.highest, ScanScreen::none);
    set_no_answer_reporter(nullptr);
    close_line();
    if (r != 0) {
        std::fprintf(err, "tavo-util: no modules found on COM1 (%s) at %ld baud\n",
                     platform::printable(cl.com_paths[0]).c_str(), cl.baud);
        return 1;
    }
    if (report) {
        if (!report(out)) {
            std::fprintf(err, "tavo-util: the module log could not be written\n");
            return 2;
        }
        return 0;
    }
    for (int n = 0; n < ModuleCount; ++n) std::fprintf(out, "%s\n", scan_line(list_address(n)).c_str());
    return 0;
}
