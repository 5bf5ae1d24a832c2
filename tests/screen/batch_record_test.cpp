// tavo-util --record against the simulated network on the virtual clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "batch/live_record.hpp"
#include "batch/stop_request.hpp"
#include "platform/clock.hpp"
#include "screen/network_fixture.hpp"
#include "unit/temp_dir.hpp"

namespace {

using network_test::NetworkTest;
namespace fs = std::filesystem;

// Runs run_record_mode against three simulated modules and compares the CSV file, the messages and
// the exit code with exact text. The fixture supplies hooks that end a run after a number of
// sweeps, stamp the rows from the virtual clock and let a test change the modules between sweeps.
// The hooks share done and first with the test body, so a test that records more than once sets
// both back before the next run. Messages go to a temporary stream that err_text reads back.
std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kHeader = "time,5(05H) 6832,7(07H) 6838 channel,7(07H) 6838,9(09H) 6831\n";

class RecordTest : public NetworkTest {
protected:
    RecordTest()
    {
        cl.com_paths = {"sim1", "/dev/held", "/dev/absent", "sim4"};
        cl.record_file = path;
        cl.highest = 9;
        cl.interval_ms = 2000;
        use_network(
            "model=6832 address=0x05 range=0x08\n"
            "model=6838 address=0x07 range=0x0F mask=0x0C\n"
            "model=6831 address=0x09 range=0x05 format=0x01\n");
        module_at(5)->fixed_value[0] = 1.25;
        module_at(7)->fixed_value[2] = 100.0;
        module_at(9)->fixed_value[0] = 2.5;
    }
    ~RecordTest() override { std::fclose(err); }

    // Milliseconds of the virtual clock since the first row: exact on every run.
    RecordHooks hooks(long sweeps)
    {
        RecordHooks h;
        // If done stayed at 1 from an earlier run, stop would already answer true for hooks(1).
        h.stop = [this, sweeps] { return done >= sweeps; };
        h.time_stamp = [this] {
            const platform::Nanos now = platform::clock().now();
            // The first call sets the origin, so the first row reads +0ms; -1 means not set yet.
            if (first < 0) first = now;
            return "+" + std::to_string((now - first) / 1'000'000) + "ms";
        };
        h.after_sweep = [this](long n) {
            done = n;
            // A change made after sweep n shows from row n + 1: the INFINITY set at n == 1 appears
            // in the +2000ms row.
            if (change) change(n);
        };
        return h;
    }

    std::string err_text()
    {
        std::rewind(err);
        std::string s;
        char buf[256];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, err)) > 0) s.append(buf, n);
        return s;
    }

    CommandLine cl;
    test_files::ScopedTempDir dir{"record"};
    std::string path = dir.file("live.csv");
    std::FILE* err = std::tmpfile();
    long done = 0;
    platform::Nanos first = -1;
    std::function<void(long)> change;
};

// Values that change from sweep to sweep, the limits as their own values, a module that stops.
TEST_F(RecordTest, RowPerSweepWithChangingValues)
{
    change = [this](long n) {
        if (n == 1) module_at(5)->fixed_value[0] = INFINITY;
        if (n == 2) {
            module_at(5)->fixed_value[0] = -INFINITY;
            module_at(9)->faults.no_reply = true;
        }
        if (n == 3) module_at(7)->fixed_value[2] = 250.5;
    };
    EXPECT_EQ(run_record_mode(cl, err, hooks(4)), 0);
    EXPECT_EQ(file_text(path), kHeader +
                                   "+0ms,1.250 V,2,100.0 °C,100.00 %\n"
                                   "+2000ms,over limit,2,100.0 °C,100.00 %\n"
                                   "+4000ms,under limit,2,100.0 °C,comm error\n"
                                   "+6000ms,under limit,2,250.5 °C,comm error\n");
    EXPECT_EQ(err_text(), "tavo-util: 4 rows written to '" + path + "'\n");
}

// On a terminal a progress line after each row: sweeps, rows and the modules answering, gone before
// the last message. Not on a file or a pipe.
TEST_F(RecordTest, ProgressLineCountsSweepsRowsAndModulesAnswering)
{
    change = [this](long n) {
        if (n == 1) module_at(9)->faults.no_reply = true;
        if (n == 2) module_at(5)->faults.no_reply = true;
    };
    RecordHooks h = hooks(3);
    h.progress = true;
    EXPECT_EQ(run_record_mode(cl, err, h), 0);
    // The longest line and its blank.
    const std::string clear = "\r" + std::string(61, ' ') + "\r";
    EXPECT_EQ(err_text(),
              "\rtavo-util: sweep 1, 1 row written, 3 of 3 modules answering "
              "\rtavo-util: sweep 2, 2 rows written, 2 of 3 modules answering "
              "\rtavo-util: sweep 3, 3 rows written, 1 of 3 modules answering " +
                  clear + "tavo-util: 3 rows written to '" + path + "'\n");
}

// A file that exists keeps its rows; a header only when the modules differ from its last one.
TEST_F(RecordTest, AppendingKeepsRowsAndWritesHeaderOnlyForNewColumns)
{
    const std::string row = "+0ms,1.250 V,2,100.0 °C,100.00 %\n";
    EXPECT_EQ(run_record_mode(cl, err, hooks(1)), 0);
    done = 0;
    first = -1;
    EXPECT_EQ(run_record_mode(cl, err, hooks(1)), 0);
    EXPECT_EQ(file_text(path), kHeader + row + row);
    done = 0;
    first = -1;
    cl.highest = 5;
    EXPECT_EQ(run_record_mode(cl, err, hooks(1)), 0);
    EXPECT_EQ(file_text(path), kHeader + row + row + "time,5(05H) 6832\n+0ms,1.250 V\n");
    // A last line cut short stays apart from the next rows.
    {
        std::ofstream(path, std::ios::app) << "+9ms,1.2";
    }
    done = 0;
    first = -1;
    EXPECT_EQ(run_record_mode(cl, err, hooks(1)), 0);
    EXPECT_EQ(file_text(path), kHeader + row + row + "time,5(05H) 6832\n+0ms,1.250 V\n+9ms,1.2\n+0ms,1.250 V\n");
}

// A file size limit in a child: the rows before the failure stay whole, the exit status says so.
TEST_F(RecordTest, FullDiskStopsKeepingCompleteRows)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{150, 150};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int code = run_record_mode(cl, err, hooks(1000));
        std::fflush(err);
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    const std::string text = file_text(path);
    EXPECT_EQ(text, kHeader + "+0ms,1.250 V,2,100.0 °C,100.00 %\n+2000ms,1.250 V,2,100.0 °C,100.00 %\n");
    EXPECT_EQ(err_text(), "tavo-util: cannot write '" + path + "': File too large; recording stopped after 2 rows\n");
}

// A name is what the module answered: its control bytes go into the header escaped.
TEST_F(RecordTest, ControlBytesOfANameAreEscapedInTheHeader)
{
    use_network(
        "model=6832 address=0x05 range=0x08 value=1.25 name=6832\x1b\n"
        "model=6831 address=0x09 range=0x05 format=0x01 value=2.5 name=6831\x07\n");
    EXPECT_EQ(run_record_mode(cl, err, hooks(1)), 0);
    EXPECT_EQ(file_text(path), "time,5(05H) 6832<1B>,9(09H) 6831<07>\n+0ms,1.250 V,100.00 %\n");
}

TEST_F(RecordTest, NoModuleIsExitOneAndNoFile)
{
    use_network("");
    EXPECT_EQ(run_record_mode(cl, err, hooks(1)), 1);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(err_text(), "tavo-util: no modules found on COM1 (sim1) at 9600 baud\n");
}

// Targets that are not regular files: written as they are, never read; every wait on them yields to the
// signals that end the program. Each case runs in a child, watched by the parent: a fault shows as a
// child that had to be killed (hung, or growing without end), never as a hung or swollen test run.
class RecordTargetTest : public RecordTest {
protected:
    RecordTargetTest()
    {
        char tmpl[] = "/tmp/record_target_XXXXXX";
        dir = ::mkdtemp(tmpl);
        fifo = dir + "/live.fifo";
        ::mkfifo(fifo.c_str(), 0600);
    }
    ~RecordTargetTest() override { fs::remove_all(dir); }

    // The child's messages, in a file of their own written unbuffered, so the parent can look at them
    // while it runs.
    std::string messages() const { return file_text(dir + "/err"); }
    int record(RecordHooks h)
    {
        std::FILE* e = std::fopen((dir + "/err").c_str(), "a");
        std::setvbuf(e, nullptr, _IONBF, 0);
        return run_record_mode(cl, e, h);
    }
    // The same with the program's own stop: SIGINT or SIGTERM.
    int record_until_signal()
    {
        StopRequests stop(false);
        RecordHooks h = hooks(1000);
        h.stop = stop.check();
        return record(h);
    }

    // "exit N", or "killed" when it hung or grew past the bound and had to be stopped. `step` runs in the
    // parent every few milliseconds while the child lives.
    std::string in_child(const std::function<int()>& body, const std::function<void(pid_t)>& step = {})
    {
        const pid_t child = ::fork();
        if (child < 0) return "no fork";
        if (child == 0) ::_exit(body());
        const long room = rss_kb(::getpid()) + 512 * 1024;
        for (int waited = 0;; waited += 10) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "signal";
            if (waited > 20'000 || rss_kb(child) > room) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return "killed";
            }
            if (step) step(child);
            ::usleep(10'000);
        }
    }
    static long rss_kb(pid_t pid)
    {
        std::ifstream in("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        return 0;
    }
    // Whether the process has opened the pipe of `fd` itself: a descriptor on it other than the
    // standard ones and those it was given.
    static bool opened_again(pid_t pid, int fd, std::initializer_list<int> given)
    {
        struct stat target {};
        ::fstat(fd, &target);
        std::error_code ec;  // the child may end at any moment: its list is then gone
        for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end;
             it.increment(ec)) {
            const fs::directory_entry& e = *it;
            const int n = std::stoi(e.path().filename().string());
            if (n <= 2 || std::find(given.begin(), given.end(), n) != given.end()) continue;
            struct stat st {};
            if (::stat(e.path().c_str(), &st) == 0 && st.st_ino == target.st_ino && st.st_dev == target.st_dev)
                return true;
        }
        return false;
    }

    std::string dir, fifo;
};

// A write that fails ends the recording with the reason and exit 3 at once: a full device, a pipe whose
// reader has gone.
TEST_F(RecordTargetTest, WriteErrorEndsTheRecordingAtOnce)
{
    int gone[2];
    ASSERT_EQ(::pipe(gone), 0);
    ::close(gone[0]);
    const std::string pipe_path = "/proc/self/fd/" + std::to_string(gone[1]);
    struct Case {
        std::string target;
        const char* why;
    };
    const Case cases[] = {{"/dev/full", "No space left on device"}, {pipe_path, "Broken pipe"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        fs::remove(dir + "/err");
        cl.record_file = c.target;
        EXPECT_EQ(in_child([this] { return record(hooks(1000)); }), "exit 3");
        EXPECT_EQ(messages(),
                  "tavo-util: cannot write '" + c.target + "': " + c.why + "; recording stopped after 0 rows\n");
    }
    ::close(gone[1]);
}

// A FIFO that nobody reads yet is waited for, and /dev/stdout on a pipe whose reader has stopped
// reading is a write that waits: SIGTERM or SIGINT ends either at once, exit 0.
TEST_F(RecordTargetTest, SignalEndsAWaitForAReaderOrForRoom)
{
    // Nobody opens the FIFO: the wait is said, then the signal ends it.
    cl.record_file = fifo;
    bool sent = false;
    EXPECT_EQ(in_child([this] { return record_until_signal(); },
                       [&](pid_t child) {
                           if (!sent && messages().find("waiting for a reader") != std::string::npos)
                               sent = ::kill(child, SIGTERM) == 0;
                       }),
              "exit 0");
    EXPECT_EQ(messages(), "tavo-util: waiting for a reader of '" + fifo +
                              "'\ntavo-util: stopped while waiting for a reader: nothing recorded\n");

    // Standard output a pipe already full: the header cannot go out, the signal ends the wait.
    fs::remove(dir + "/err");
    int full[2];
    ASSERT_EQ(::pipe2(full, O_NONBLOCK), 0);
    std::size_t filled = 0;
    for (const std::string block(4096, 'x'); ::write(full[1], block.data(), block.size()) > 0;) filled += 4096;
    cl.record_file = "/dev/stdout";
    sent = false;
    EXPECT_EQ(in_child(
                  [&] {
                      ::dup2(full[1], STDOUT_FILENO);
                      ::close(full[0]);
                      return record_until_signal();
                  },
                  [&](pid_t child) {
                      // Once the program has opened the pipe through /dev/stdout.
                      if (!sent && opened_again(child, full[1], {full[0], full[1]})) sent = ::kill(child, SIGINT) == 0;
                  }),
              "exit 0");
    EXPECT_EQ(messages(), "tavo-util: 0 rows written to '/dev/stdout'\n");
    std::string held;
    char buf[4096];
    for (ssize_t n; (n = ::read(full[0], buf, sizeof buf)) > 0;) held.append(buf, std::size_t(n));
    EXPECT_EQ(held, std::string(filled, 'x'));
    ::close(full[0]);
    ::close(full[1]);
}

// A FIFO with a reader gets the header and every row whole, and is never read by the program.
TEST_F(RecordTargetTest, FifoWithAReaderGetsEveryRowWhole)
{
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    cl.record_file = fifo;
    std::string got;
    auto take = [&] {
        char buf[4096];
        for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
    };
    EXPECT_EQ(in_child(
                  [&] {
                      ::close(reader);
                      return record(hooks(3));
                  },
                  [&](pid_t) { take(); }),
              "exit 0");
    take();
    ::close(reader);
    const std::string row = ",1.250 V,2,100.0 °C,100.00 %\n";
    EXPECT_EQ(got, kHeader + "+0ms" + row + "+2000ms" + row + "+4000ms" + row);
    EXPECT_EQ(messages(), "tavo-util: 3 rows written to '" + fifo + "'\n");
}

}  // namespace
