/*
 * Repeats the network search at each rate and merges the results into one list. scan_all_rates
 * reopens the line per rate, runs scan_network, then copies records out of the shared module
 * table, which the next search uses again. seen_before decides whether an answer is a known module
 * or a new one. run_all_rates_mode wraps this with progress, messages and output, and formats the
 * list only after the line is closed.
 */
#include "batch/all_rates_scan.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "batch/module_json.hpp"
#include "batch/scan_json.hpp"
#include "link/code_tables.hpp"
#include "link/line.hpp"
#include "link/repeat.hpp"
#include "model/program_state.hpp"
#include "network/link_settings.hpp"
#include "network/scan_mode.hpp"
#include "network/search.hpp"
#include "platform/printable.hpp"
#include "platform/replacing_file.hpp"

namespace {

// The record without what changes from one read to the next: the digital inputs and outputs.
nlohmann::json settings_of(const ModuleRecord& r)
{
    nlohmann::json j = module_json(r);
    // These can change between two reads of one module; left in, they would make it look like two.
    if (j.contains("alarm")) {
        j["alarm"].erase("di");
        j["alarm"].erase("do");
    }
    return j;
}

// Where an earlier rate found this very module; null when it is new.
FoundModule* seen_before(std::vector<FoundModule>& found, int address, const ModuleRecord& r)
{
    // Both sides go through settings_of, so the volatile fields cannot make a difference here.
    const nlohmann::json now = settings_of(r);
    for (auto& f : found)
        if (f.address == address && settings_of(f.record) == now) return &f;
    return nullptr;
}

// Joins with commas: 19200 and 38400 give "19200, 38400".
std::string rates_text(const std::vector<long>& rates)
{
    std::string text;
    for (long r : rates) text += (text.empty() ? "" : ", ") + std::to_string(r);
    return text;
}

// One line a module: the rate it answered at, then the module log's line of its record.
std::string text_list(const std::vector<FoundModule>& found)
{
    std::string text;
    for (const auto& f : found) {
        // scan_line takes only an address, so each found record is lent to the table and the old
        // one put back afterwards. Two modules found at the same address thus each get their own
        // line.
        const ModuleRecord kept = module_record(f.address);
        module_record(f.address) = f.record;  // the log line reads the table
        char rate[16];
        // The rate is padded to 6 columns plus two blanks, so 9600 and 115200 both take 8 and the
        // lines align.
        std::snprintf(rate, sizeof rate, "%-6ld  ", f.rate);
        text += rate + scan_line(f.address) + "\n";
        module_record(f.address) = kept;
    }
    return text;
}

std::string json_list(const std::vector<FoundModule>& found)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& f : found) {
        nlohmann::json j = found_module_json(f.address, f.rate, f.record);
        if (!f.also_at.empty()) j["also_at"] = f.also_at;
        list.push_back(j);
    }
    return list.dump(2) + "\n";
}

}  // namespace

AllRatesResult scan_all_rates(int highest, const AllRatesProgress& progress, const StopCheck& stop)
{
    AllRatesResult result;
    for (long rate : kSearchRates) {
        // The rate is applied by reopening: close, set the index, then open with it.
        close_line();
        Program.link.baud_index = baud_code_of_rate(rate);
        if (!open_current_line()) {
            result.line_error = Link.LastOpenError;
            result.stopped_rate = rate;
            return result;
        }
        // Stays -1 when a stop comes before the first address is told.
        int last = -1;
        // scan_network counts from zero at each rate; with 3 modules listed before and 2 found
        // now, progress is told 5.
        const std::size_t before = result.modules.size();
        ScanProgress told;
        if (progress) {
            told = [&](int address, int count) {
                last = address;
                progress(rate, address, int(before) + count);
            };
        } else {
            told = [&last](int address, int) { last = address; };
        }
        // Remembers whether the search's latest look at the stop check said yes, since
        // scan_network's result is compared only with 0.
        bool asked = false;
        const ScanStop stop_here = [&] { return asked = stop && stop(); };
        if (scan_network(highest, ScanScreen::none, told, stop_here) == 0) {
            for (int n = 0; n < Program.module_count; ++n) {
                const int a = list_address(n);
                // The pointer leads into result.modules, so it is used at once, before a push_back
                // can move the elements.
                if (FoundModule* f = seen_before(result.modules, a, module_record(a))) f->also_at.push_back(rate);
                else result.modules.push_back({a, rate, module_record(a), {}});
            }
        }
        if (asked) {
            // A stop seen after the last address of the last rate cut nothing off. With highest
            // 255, a stop at 115200 after address 255 leaves stopped false; after 254 it is true.
            result.stopped = rate != kSearchRates.back() || last < highest;
            result.stopped_rate = rate;
            result.stopped_address = last;
            break;
        }
    }
    return result;
}

int run_all_rates_mode(const CommandLine& cl, std::FILE* out, std::FILE* err, const StopCheck& stop)
{
    if (!open_search_line(cl, kSearchRates.front(), err)) return 2;
    AllRatesProgress progress;
    // Progress rewrites one line with carriage returns, which suits only a terminal, so redirected
    // output gets none.
    const bool shown = ::isatty(::fileno(err));
    if (shown) {
        progress = [err, &cl](long rate, int address, int found) {
            std::fprintf(err, "\rtavo-util: %6ld baud, address %3d of %d, %d module%s found ", rate, address,
                         cl.highest, found, found == 1 ? "" : "s");
            std::fflush(err);
        };
    }
    const AllRatesResult r = scan_all_rates(cl.highest, progress, stop);
    // 70 blanks cover the progress line, and the second return leaves the cursor at its start for
    // the messages that follow.
    if (shown) std::fprintf(err, "\r%*s\r", 70, "");
    close_search_line();
    if (!r.line_error.empty()) {
        // Ends with 2 without printing the modules found at earlier rates.
        std::fprintf(err, "tavo-util: cannot open COM1 at %ld baud: %s\n", r.stopped_rate, r.line_error.c_str());
        return 2;
    }
    if (r.stopped)
        std::fprintf(err, "tavo-util: stopped at %ld baud, address %d: the list is partial\n", r.stopped_rate,
                     r.stopped_address);
    for (const auto& f : r.modules)
        if (!f.also_at.empty())
            std::fprintf(err, "tavo-util: %d(%02XH) answered at %ld and again at %s baud: listed once\n", f.address,
                         f.address, f.rate, rates_text(f.also_at).c_str());
    if (r.modules.empty()) {
        std::fprintf(err, "tavo-util: no modules found on COM1 (%s) at any rate\n",
                     platform::printable(cl.com_paths[0]).c_str());
        return 1;
    }
    const std::string text = cl.format == ScanFormat::json ? json_list(r.modules) : text_list(r.modules);
    if (cl.output_file.empty()) {
        if (!write_text(out, text)) {
            std::fprintf(err, "tavo-util: the module list could not be written\n");
            return 2;
        }
        return 0;
    }
    platform::ReplacingFile file(cl.output_file);
    if (!file.is_open() || !write_text(file.file(), text) || !file.commit()) {
        std::fprintf(err, "tavo-util: cannot write '%s': %s\n", platform::printable(cl.output_file).c_str(),
                     file.error().empty() ? std::strerror(errno) : file.error().c_str());
        return 2;
    }
    return 0;
}
