#include "batch/live_record.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>

#include "display/run_rules.hpp"
#include "link/line.hpp"
#include "link/repeat.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "network/scan_mode.hpp"
#include "network/search.hpp"
#include "platform/clock.hpp"
#include "platform/printable.hpp"

namespace {

constexpr platform::Nanos kWaitSlice = 50'000'000;  // how soon a stop is seen during the wait

bool multi_channel(const ModuleRecord& r) { return r.model_code == model::M6837 || r.model_code == model::M6838; }

std::string module_heading(int address)
{
    // The name came from the line: any byte of it shown escaped.
    const ModuleRecord& r = module_record(address);
    char text[16];
    std::snprintf(text, sizeof text, "%d(%02XH) ", address, address);
    return text + platform::printable(std::string_view(r.name, strnlen(r.name, sizeof r.name)));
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

constexpr int kPollMs = 50;                      // how soon a stop is seen while the target blocks
constexpr std::size_t kLongestHeader = 1 << 20;  // far above 256 modules' headings

// Where the rows go. A regular file keeps its rows, is read for its last header and can take back a
// part of a row; anything else (a FIFO, the pipe behind /dev/stdout, a device) is written as it is and
// never read: reading one would block, or never end.
struct Target {
    int fd = -1;
    bool regular = false;
    off_t size = 0;
    bool cut = false;  // a part of a row went out and cannot be taken back
};

enum class Put { done, failed, stopped };

// The file's last header line ("time,...", with its line end) and whether its last byte ends a line,
// read in pieces: a file of any size costs no more memory than its longest header.
std::string last_header(int fd, bool& ends_in_newline, const StopCheck& stop)
{
    static const std::string kStart = "time,";
    std::string header, line;
    bool candidate = true;  // the line so far may still be a header
    char last = '\n';
    char buf[1 << 16];
    for (;;) {
        if (stop && stop()) break;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\n') {
                if (candidate && line.size() >= kStart.size()) header = line + "\n";
                line.clear();
                candidate = true;
                continue;
            }
            if (!candidate) continue;
            line += c;
            if (line.size() <= kStart.size() ? kStart.compare(0, line.size(), line) != 0
                                             : line.size() > kLongestHeader) {
                candidate = false;
                line.clear();
            }
        }
        last = buf[n - 1];
    }
    if (candidate && line.size() >= kStart.size()) header = line + "\n";
    ends_in_newline = last == '\n';
    return header;
}

// Opened to append without blocking: a FIFO with no reader yet is waited for until one comes or a stop
// is asked. 0: open; 2: it cannot be (said on err); -1: stopped while waiting.
int open_target(const std::string& path, const std::string& shown, std::FILE* err, const StopCheck& stop, Target& t)
{
    bool told = false;
    for (;;) {
        t.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
        if (t.fd >= 0) break;
        const int e = errno;
        struct stat st {};
        const bool no_reader = e == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
        if (e != EINTR && !no_reader) {
            std::fprintf(err, "tavo-util: cannot open '%s': %s\n", shown.c_str(), std::strerror(e));
            return 2;
        }
        if (no_reader && !told) {
            std::fprintf(err, "tavo-util: waiting for a reader of '%s'\n", shown.c_str());
            told = true;
        }
        if (stop && stop()) return -1;
        ::poll(nullptr, 0, kPollMs);
    }
    struct stat st {};
    t.regular = ::fstat(t.fd, &st) == 0 && S_ISREG(st.st_mode);
    t.size = t.regular ? st.st_size : 0;
    return 0;
}

// The whole text or, in a regular file, nothing: a write cut short is taken back to where it started.
// A pipe that has no room is waited on, but never past a stop.
Put put(Target& t, const std::string& text, const StopCheck& stop, std::string& why)
{
    std::size_t done = 0;
    Put outcome = Put::done;
    while (done < text.size()) {
        const ssize_t n = ::write(t.fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (stop && stop()) {
                outcome = Put::stopped;
                break;
            }
            pollfd p{t.fd, POLLOUT, 0};
            ::poll(&p, 1, kPollMs);
            continue;
        }
        why = n < 0 ? std::strerror(errno) : "nothing written";
        outcome = Put::failed;
        break;
    }
    if (outcome == Put::done) {
        t.size += off_t(text.size());
        return outcome;
    }
    if (done > 0 && !t.regular) t.cut = true;
    if (done > 0 && t.regular && ::ftruncate(t.fd, t.size) != 0) why += " (a part of the row is left at the end)";
    return outcome;
}

// While recording a reader that goes away is a failed write (EPIPE), said and counted, not the end of
// the program.
class PipeSignalIgnored {
public:
    PipeSignalIgnored()
    {
        struct sigaction sa {};
        sa.sa_handler = SIG_IGN;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGPIPE, &sa, &old_);
    }
    ~PipeSignalIgnored() { ::sigaction(SIGPIPE, &old_, nullptr); }
    PipeSignalIgnored(const PipeSignalIgnored&) = delete;
    PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

private:
    struct sigaction old_ {};
};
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
    for (int n = 0; n < Program.module_count; ++n) {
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
    for (int n = 0; n < Program.module_count; ++n) {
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
    PipeSignalIgnored no_pipe_signal;
    Target target;
    if (const int opened = open_target(cl.record_file, shown, err, hooks.stop, target); opened != 0) {
        set_no_answer_reporter(nullptr);
        close_line();
        if (opened == 2) return 2;
        std::fprintf(err, "tavo-util: stopped while waiting for a reader: nothing recorded\n");
        return 0;
    }
    bool ends_in_newline = true;
    std::string old_header;
    if (target.regular) {
        // Read through a second descriptor, and only when it is the very file being appended to.
        const int in = ::open(cl.record_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat a {};
        struct stat b {};
        if (in >= 0 && ::fstat(in, &a) == 0 && ::fstat(target.fd, &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino)
            old_header = last_header(in, ends_in_newline, hooks.stop);
        if (in >= 0) ::close(in);
    }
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
    Put last = put(target, start, hooks.stop, why);
    if (last == Put::failed) status = 3;
    auto& clk = platform::clock();
    // Nothing else shows on a terminal until Ctrl-C: a line there says the recording goes on.
    const bool progress = hooks.progress ? *hooks.progress : ::isatty(::fileno(err)) == 1;
    std::size_t progress_width = 0;
    while (last == Put::done) {
        if (hooks.stop && hooks.stop()) break;  // also one that came while a long file was read
        const platform::Nanos began = clk.now();
        std::vector<std::string> cells{stamp()};
        std::vector<std::string> values;
        int answering = 0;
        const auto count_answer = [&values, &answering](int, std::size_t first) {
            answering += std::find(values.begin() + long(first), values.end(), "comm error") == values.end();
        };
        if (!sweep_cells(values, hooks.stop, count_answer)) break;
        cells.insert(cells.end(), values.begin(), values.end());
        last = put(target, csv_line(cells), hooks.stop, why);
        if (last == Put::failed) status = 3;
        if (last != Put::done) break;
        ++sweeps;
        if (progress) {
            char text[160];
            const int n =
                std::snprintf(text, sizeof text, "tavo-util: sweep %ld, %ld row%s written, %d of %d modules answering",
                              sweeps, sweeps, sweeps == 1 ? "" : "s", answering, Program.module_count);
            progress_width = std::max(progress_width, std::size_t(std::max(n, 0)));
            std::fprintf(err, "\r%s ", text);
            std::fflush(err);
        }
        if (hooks.after_sweep) hooks.after_sweep(sweeps);
        if (!wait_until(began + platform::Nanos(cl.interval_ms) * 1'000'000, hooks.stop)) break;
    }
    ::close(target.fd);
    set_no_answer_reporter(nullptr);
    close_line();
    if (progress_width > 0) std::fprintf(err, "\r%*s\r", int(progress_width + 1), "");
    const char* cut = target.cut ? ", the next one cut short" : "";
    if (status == 3) {
        std::fprintf(err, "tavo-util: cannot write '%s': %s; recording stopped after %ld row%s%s\n", shown.c_str(),
                     why.c_str(), sweeps, sweeps == 1 ? "" : "s", cut);
        return 3;
    }
    std::fprintf(err, "tavo-util: %ld row%s written to '%s'%s\n", sweeps, sweeps == 1 ? "" : "s", shown.c_str(), cut);
    return 0;
}
