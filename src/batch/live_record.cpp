#include "batch/live_record.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>

#include "display/run_rules.hpp"
#include "link/line.hpp"
#include "link/repeat.hpp"
#include "link/transaction.hpp"
#include "network/scan_mode.hpp"
#include "network/search.hpp"
#include "platform/clock.hpp"
#include "platform/printable.hpp"
#include "shell/module_table.hpp"

namespace {

constexpr platform::Nanos kWaitSlice = 50'000'000;  // how soon a stop is seen during the wait

bool multi_channel(const ModuleRecord& r) { return r.model_code == model::M6837 || r.model_code == model::M6838; }

std::string module_heading(int address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d(%02XH) %s", address, address, module_record(address).name);
    return text;
}

// Blanks at the ends dropped and runs of them made one: "   12.345   mV" is "12.345 mV".
std::string collapsed(const std::string& s)
{
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (c == ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The row as the screen would show it, columns 1..80.
struct RowImage {
    std::string cells = std::string(80, ' ');
    RunRowSink sink = [this](int x, const std::string& s, bool) {
        for (std::size_t i = 0; i < s.size() && std::size_t(x - 1) + i < cells.size(); ++i)
            cells[std::size_t(x - 1) + i] = s[i];
    };
    // Columns from..to, 1-based.
    std::string span(int from, int to) const { return cells.substr(std::size_t(from - 1), std::size_t(to - from + 1)); }
};

// The written file's last header line, empty when it has none.
std::string last_header(const std::string& path, bool& ends_in_newline)
{
    std::ifstream in(path, std::ios::binary);
    std::string line, header;
    ends_in_newline = true;
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!all.empty()) ends_in_newline = all.back() == '\n';
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        line = all.substr(start, end - start);
        if (line.rfind("time,", 0) == 0) header = line + "\n";
        start = end + 1;
    }
    return header;
}

// The whole text or nothing: a write cut short is taken back to where it started.
bool append(int fd, off_t& size, const std::string& text, std::string& why)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? std::strerror(errno) : "nothing written";
            if (done > 0 && ::ftruncate(fd, size) != 0) why += " (a part of the row is left at the end)";
            return false;
        }
        done += std::size_t(n);
    }
    size += off_t(text.size());
    return true;
}

}  // namespace

// Until the deadline, or false as soon as a stop is asked.
bool wait_until(std::int64_t deadline, const StopCheck& stop)
{
    auto& clk = platform::clock();
    for (;;) {
        if (stop && stop()) return false;
        const platform::Nanos now = clk.now();
        if (now >= deadline) return true;
        clk.sleep_until(std::min(deadline, now + kWaitSlice));
    }
}

std::string utc_time_stamp()
{
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t secs = std::time_t(ms / 1000);
    std::tm tm{};
    ::gmtime_r(&secs, &tm);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", int(ms % 1000));
    return text;
}

std::vector<std::string> record_columns()
{
    std::vector<std::string> columns;
    for (int n = 0; n < ModuleCount; ++n) {
        const int a = list_address(n);
        if (multi_channel(module_record(a))) columns.push_back(module_heading(a) + " channel");
        columns.push_back(module_heading(a));
    }
    return columns;
}

bool sweep_cells(std::vector<std::string>& cells, const StopCheck& stop,
                 const std::function<void(int n, std::size_t first_cell)>& module_done)
{
    cells.clear();
    start_run_rows();
    for (int n = 0; n < ModuleCount; ++n) {
        if (n > 0 && stop && stop()) return false;
        const int a = list_address(n);
        select_module_checksum(a);
        const std::size_t first = cells.size();
        RowImage image;
        fill_run_columns(RunRow{0, &image.sink}, a);
        // The value and its unit: columns 18 to 32, before the DI/counter column; a multi-channel
        // module's channel digit stands alone at 18.
        if (multi_channel(module_record(a))) {
            cells.push_back(collapsed(image.span(kValueColumn, kValueColumn + 1)));
            cells.push_back(cp437_to_utf8(collapsed(image.span(kChannelValueColumn, kCounterColumn - 1))));
        } else {
            cells.push_back(cp437_to_utf8(collapsed(image.span(kValueColumn, kCounterColumn - 1))));
        }
        if (module_done) module_done(n, first);
    }
    return true;
}

std::string csv_line(const std::vector<std::string>& cells)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) line += ',';
        const std::string& c = cells[i];
        if (c.find_first_of(",\"\r\n") == std::string::npos) {
            line += c;
            continue;
        }
        line += '"';
        for (char ch : c) line += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        line += '"';
    }
    return line + "\n";
}

int run_record_mode(const CommandLine& cl, std::FILE* err, const RecordHooks& hooks)
{
    const std::string shown = platform::printable(cl.record_file);
    if (const int searched = search_for_mode(cl, err, hooks.stop); searched != 0) return searched;
    if (hooks.stop && hooks.stop()) {
        set_no_answer_reporter(nullptr);
        close_line();
        std::fprintf(err, "tavo-util: stopped during the search: nothing recorded\n");
        return 0;
    }

    // Rows are added to what the file holds; a header only where the columns begin or change.
    bool ends_in_newline = true;
    const std::string old_header = last_header(cl.record_file, ends_in_newline);
    const int fd = ::open(cl.record_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(err, "tavo-util: cannot open '%s': %s\n", shown.c_str(), std::strerror(errno));
        close_line();
        return 2;
    }
    struct stat st {};
    off_t size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    std::vector<std::string> header{"time"};
    for (auto& c : record_columns()) header.push_back(c);
    const std::string header_line = csv_line(header);
    std::string start;
    if (!ends_in_newline) start = "\n";  // a row cut short by an earlier failure stays a line of its own
    if (header_line != old_header) start += header_line;

    const auto stamp = hooks.time_stamp ? hooks.time_stamp : utc_time_stamp;
    std::string why;
    int status = 0;
    long sweeps = 0;
    if (!append(fd, size, start, why)) status = 3;
    auto& clk = platform::clock();
    while (status == 0) {
        const platform::Nanos began = clk.now();
        std::vector<std::string> cells{stamp()};
        std::vector<std::string> values;
        if (!sweep_cells(values, hooks.stop)) break;
        cells.insert(cells.end(), values.begin(), values.end());
        if (!append(fd, size, csv_line(cells), why)) {
            status = 3;
            break;
        }
        ++sweeps;
        if (hooks.after_sweep) hooks.after_sweep(sweeps);
        if (!wait_until(began + platform::Nanos(cl.interval_ms) * 1'000'000, hooks.stop)) break;
    }
    ::close(fd);
    set_no_answer_reporter(nullptr);
    close_line();
    if (status == 3) {
        std::fprintf(err, "tavo-util: cannot write '%s': %s; recording stopped after %ld row%s\n", shown.c_str(),
                     why.c_str(), sweeps, sweeps == 1 ? "" : "s");
        return 3;
    }
    std::fprintf(err, "tavo-util: %ld row%s written to '%s'\n", sweeps, sweeps == 1 ? "" : "s", shown.c_str());
    return 0;
}
