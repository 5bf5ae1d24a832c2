/*
 * Searches the network without a screen and writes one line per module found. run_scan_mode goes
 * through search_for_mode, which opens the line and runs scan_network; the results stay in the
 * module table and in Program's list, so the report can be written once the line is closed again.
 * After a successful search_for_mode the line and the reporter stay in place until
 * close_search_line. Messages and progress go to err and leave out to the report alone.
 */
#include "network/scan_mode.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link/code_tables.hpp"
#include "link/line.hpp"
#include "link/repeat.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network/link_settings.hpp"
#include "network/module_list.hpp"
#include "network/search.hpp"
#include "platform/cp437.hpp"
#include "platform/printable.hpp"
#include "platform/replacing_file.hpp"

namespace {

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::string cp437_to_utf8(const std::string& cp437)
{
    std::string out;
    for (unsigned char c : cp437) {
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        const char32_t u = platform::cp437_to_unicode(c);  // all of them below U+10000
        // Two bytes are enough below U+0800: the degree sign, U+00B0, becomes C2 B0. Above that
        // three are needed: U+2500 becomes E2 94 80. The last byte is formed the same way for
        // both.
        if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
        }
        out += char(0x80 | (u & 0x3F));
    }
    return out;
}

std::string scan_line(int address)
{
    const ModuleRecord& r = module_record(address);
    const std::string range =
        r.range_code == 0x53 ? slot_summary_text(address) : std::string(range_name(r.range_code + r.io_subtype));
    // The name came from the line: any byte of it shown escaped, the column widened for it.
    const std::string name = platform::printable(std::string_view(r.name, strnlen(r.name, sizeof r.name)));
    // snprintf cuts a line that would not fit at 199 characters. Address 26 starts its line as "
    // 26(1AH)".
    char text[200];
    std::snprintf(text, sizeof text, "%3d(%02XH)  %-5s  %-20s  %-6s  %-16s  %-7s  %s", address, address, name.c_str(),
                  cp437_to_utf8(range).c_str(), baud_text(r.baud_code),
                  cp437_to_utf8(data_format_text(r.data_format)).c_str(), checksum_text(r.checksum),
                  r.answers_at_00 ? "INIT*" : "");
    // With an empty last column the line would end in the padding of the checksum column, so the
    // trailing spaces go.
    return trimmed(text);
}

bool reopen_search_line(long rate, std::FILE* err)
{
    close_line();
    const int code = baud_code_of_rate(rate);
    // A rate whose code lies outside kFirstBaudIndex..kLastBaudIndex is not refused: index 6 takes
    // its place.
    Program.link.baud_index = code >= kFirstBaudIndex && code <= kLastBaudIndex ? code : 6;
    if (open_current_line()) return true;
    // The reason names the device already.
    std::fprintf(err, "tavo-util: cannot open COM1: %s\n", Link.LastOpenError.c_str());
    return false;
}

void close_search_line()
{
    // The reporter holds the caller's err, so it is removed before that stream can go away.
    set_no_answer_reporter(nullptr);
    close_line();
}

bool open_search_line(const CommandLine& cl, long rate, std::FILE* err)
{
    Link.ComPaths = cl.com_paths;
    // The reset has to come before reopen_search_line, which stores the rate's index in the link
    // settings that are reset here.
    reset_network_state();
    calibrate_loop_speed();
    if (!allocate_module_table()) {
        std::fprintf(err, "tavo-util: no memory for the module table\n");
        return false;
    }
    if (!reopen_search_line(rate, err)) return false;
    // Installed only once the line is open, so a failed opening leaves no reporter behind for the
    // caller to remove.
    set_no_answer_reporter(
        [err](const char* line1, const char*, ReportPlace) { std::fprintf(err, "tavo-util: %s\n", line1); });
    return true;
}

int search_for_mode(const CommandLine& cl, std::FILE* err, const std::function<bool()>& stop)
{
    // Status 2 also covers a module table that could not be allocated.
    if (!open_search_line(cl, cl.baud, err)) return 2;
    // Half a minute of silence looks like a hang: a terminal is shown where the scan is.
    ScanProgress progress;
    if (::isatty(::fileno(err))) {
        progress = [err, &cl](int address, int found) {
            std::fprintf(err, "\rtavo-util: scanning address %3d of %d, %d module%s found ", address, cl.highest, found,
                         found == 1 ? "" : "s");
            std::fflush(err);
        };
    }
    const int r = scan_network(cl.highest, ScanScreen::none, progress, stop);
    // The blanks cover the progress line, which is at most 58 characters with three-digit numbers,
    // and the second return puts the next message at the left edge.
    if (progress) std::fprintf(err, "\r%*s\r", 60, "");
    if (r != 0) {
        close_search_line();
        std::fprintf(err, "tavo-util: no modules found on COM1 (%s) at %ld baud\n",
                     platform::printable(cl.com_paths[0]).c_str(), cl.baud);
        return 1;
    }
    return 0;
}

int run_scan_mode(const CommandLine& cl, std::FILE* out, std::FILE* err, const ScanReport& report)
{
    const int searched = search_for_mode(cl, err);
    // Modules set to another rate are silent at this one: the search at every rate finds them.
    if (searched == 1)
        std::fprintf(err,
                     "tavo-util: modules set to another rate answer only at theirs: try 'tavo-util --scan "
                     "--all-rates'\n");
    if (searched != 0) return searched;
    close_search_line();
    const ScanReport lines = [](std::FILE* f) {
        for (int n = 0; n < Program.module_count; ++n) std::fprintf(f, "%s\n", scan_line(list_address(n)).c_str());
        // Buffered output may fail only when it is flushed, for instance on a full disk, so the
        // flush is tested as well as the stream's error flag.
        return std::fflush(f) == 0 && !std::ferror(f);
    };
    const ScanReport& write = report ? report : lines;
    if (cl.output_file.empty()) {
        if (!write(out)) {
            std::fprintf(err, "tavo-util: the module log could not be written\n");
            return 2;
        }
        return 0;
    }
    // Only a finished scan replaces the file: a failed one leaves the last module map as it was.
    platform::ReplacingFile file(cl.output_file);
    // The order matters: commit is reached only after the file was opened and the whole report was
    // written.
    if (!file.is_open() || !write(file.file()) || !file.commit()) {
        std::fprintf(err, "tavo-util: cannot write '%s': %s\n", platform::printable(cl.output_file).c_str(),
                     file.error().empty() ? std::strerror(errno) : file.error().c_str());
        return 2;
    }
    return 0;
}
