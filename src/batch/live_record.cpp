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

#include "batch/stop_request.hpp"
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
            // A blank is noted here and written before the next other character, so blanks at the
            // start (out still empty) and at the end (nothing follows) drop out.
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
    // The sink holds this object's address, so an image must stay where it was made: the sink of a
    // copy would still write to the first one's cells.
    RunRowSink sink = [this](int x, const std::string& s, bool) {
        // x counts from 1. Text running past column 80 is cut, and an x below 1 wraps to a huge
        // index that stores nothing.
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

// The last header of the file appended to, read through a second descriptor, and only when it is the
// very file being appended to.
std::string header_in_target(const std::string& path, const Target& t, bool& ends_in_newline, const StopCheck& stop)
{
    std::string header;
    const int in = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat a {};
    struct stat b {};
    if (in >= 0 && ::fstat(in, &a) == 0 && ::fstat(t.fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        header = last_header(in, ends_in_newline, stop);
    if (in >= 0) ::close(in);
    return header;
}

// One --record run: the target and what has gone to it, shared by its steps.
class Recording {
public:
    Recording(const CommandLine& cl, std::FILE* err, const RecordHooks& hooks)
        : cl_(cl),
          err_(err),
          hooks_(hooks),
          shown_(platform::printable(cl.record_file)),
          stamp_(hooks.time_stamp ? hooks.time_stamp : utc_time_stamp)
    {}
    int run();

private:
    bool stop_asked() const { return hooks_.stop && hooks_.stop(); }
    std::string start_text();
    bool put_text(const std::string& text);
    void record_rows();
    bool record_row(int& answering);
    void show_progress(int answering);
    int finish();

    const CommandLine& cl_;
    std::FILE* err_;
    const RecordHooks& hooks_;
    const std::string shown_;
    const std::function<std::string()> stamp_;
    Target target_;
    std::string why_;
    int status_ = 0;
    long sweeps_ = 0;
    bool progress_ = false;
    std::size_t progress_width_ = 0;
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
    // Seconds and milliseconds both come from this one count, so they cannot disagree: 1125 ms
    // gives second 1 and ".125". strftime has no field for the fraction, hence the second print.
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
    RunSweep sweep;
    for (int n = 0; n < Program.module_count; ++n) {
        if (n > 0 && stop && stop()) return false;
        const int a = list_address(n);
        select_module_checksum(a);
        const std::size_t first = cells.size();
        RowImage image;
        sweep.fill(RunRow{0, &image.sink}, a);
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
        // A quote inside a quoted cell is doubled: a"b,c is written as "a""b,c".
        for (char ch : c) line += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        line += '"';
    }
    return line + "\n";
}

int Recording::run()
{
    if (const int searched = search_for_mode(cl_, err_, hooks_.stop); searched != 0) return searched;
    if (stop_asked()) {
        close_search_line();
        std::fprintf(err_, "tavo-util: stopped during the search: nothing recorded\n");
        return 0;
    }

    // Rows are added to what the file holds; a header only where the columns begin or change.
    PipeSignalIgnored no_pipe_signal;
    if (const int opened = open_target(cl_.record_file, shown_, err_, hooks_.stop, target_); opened != 0) {
        close_search_line();
        if (opened == 2) return 2;
        std::fprintf(err_, "tavo-util: stopped while waiting for a reader: nothing recorded\n");
        return 0;
    }
    const bool started = put_text(start_text());
    // Nothing else shows on a terminal until Ctrl-C: a line there says the recording goes on.
    progress_ = hooks_.progress ? *hooks_.progress : ::isatty(::fileno(err_)) == 1;
    if (started) record_rows();
    return finish();
}

// What goes before the first row: the header when the file does not end in the same one.
std::string Recording::start_text()
{
    bool ends_in_newline = true;
    std::string old_header;
    if (target_.regular) old_header = header_in_target(cl_.record_file, target_, ends_in_newline, hooks_.stop);
    std::vector<std::string> header{"time"};
    for (auto& c : record_columns()) header.push_back(c);
    const std::string header_line = csv_line(header);
    std::string start;
    if (!ends_in_newline) start = "\n";  // a row cut short by an earlier failure stays a line of its own
    if (header_line != old_header) start += header_line;
    return start;
}

// True when the whole text went out; a failed write ends the recording with status 3.
bool Recording::put_text(const std::string& text)
{
    const Put last = put(target_, text, hooks_.stop, why_);
    if (last == Put::failed) status_ = 3;
    return last == Put::done;
}

void Recording::record_rows()
{
    auto& clk = platform::clock();
    for (;;) {
        if (stop_asked()) break;  // also one that came while a long file was read
        const platform::Nanos began = clk.now();
        int answering = 0;
        if (!record_row(answering)) break;
        ++sweeps_;
        if (progress_) show_progress(answering);
        if (hooks_.after_sweep) hooks_.after_sweep(sweeps_);
        if (!wait_until(began + platform::Nanos(cl_.interval_ms) * 1'000'000, hooks_.stop)) break;
    }
}

// One sweep as a row; false when a stop came in the middle of it or the row did not go out whole.
bool Recording::record_row(int& answering)
{
    std::vector<std::string> cells{stamp_()};
    std::vector<std::string> values;
    const auto count_answer = [&values, &answering](int, std::size_t first) {
        answering += std::find(values.begin() + long(first), values.end(), "comm error") == values.end();
    };
    if (!sweep_cells(values, hooks_.stop, count_answer)) return false;
    cells.insert(cells.end(), values.begin(), values.end());
    return put_text(csv_line(cells));
}

void Recording::show_progress(int answering)
{
    char text[160];
    const int n =
        std::snprintf(text, sizeof text, "tavo-util: sweep %ld, %ld row%s written, %d of %d modules answering", sweeps_,
                      sweeps_, sweeps_ == 1 ? "" : "s", answering, Program.module_count);
    progress_width_ = std::max(progress_width_, std::size_t(std::max(n, 0)));
    std::fprintf(err_, "\r%s ", text);
    std::fflush(err_);
}

// The file and the line given back, the progress line wiped, and the rows told.
int Recording::finish()
{
    ::close(target_.fd);
    close_search_line();
    if (progress_width_ > 0) std::fprintf(err_, "\r%*s\r", int(progress_width_ + 1), "");
    const char* cut = target_.cut ? ", the next one cut short" : "";
    if (status_ == 3) {
        std::fprintf(err_, "tavo-util: cannot write '%s': %s; recording stopped after %ld row%s%s\n", shown_.c_str(),
                     why_.c_str(), sweeps_, sweeps_ == 1 ? "" : "s", cut);
        return 3;
    }
    std::fprintf(err_, "tavo-util: %ld row%s written to '%s'%s\n", sweeps_, sweeps_ == 1 ? "" : "s", shown_.c_str(),
                 cut);
    return 0;
}

int run_record_mode(const CommandLine& cl, std::FILE* err, const RecordHooks& hooks)
{
    Recording recording(cl, err, hooks);
    return recording.run();
}
