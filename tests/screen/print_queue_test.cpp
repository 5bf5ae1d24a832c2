// The log printed through a real CUPS scheduler: a private cupsd on a UNIX socket in a temporary
// directory, with raw queues whose backend is a capture script of this test's own.
// Built only where the CUPS development files are found.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <cups/cups.h>

#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "network/link_settings.hpp"
#include "platform/printer.hpp"
#include "screen/screen_fixture.hpp"
#include "tools/module_log.hpp"

// Starts a cupsd of its own in a temporary directory, prints the module log through it and
// compares what the queue's backend saved with the lines the program meant to print. The scheduler
// must be up before a queue is added, and a test waits for the saved file because a job is
// delivered after the print call has returned. Teardown restores the printer settings, ends the
// process and clears the module table and counts in Program. Without root, cupsd or lpadmin the
// tests are skipped.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Real time is the scheduler's: every wait here is bounded.
constexpr auto kSchedulerWait = std::chrono::seconds(15);

// Gives an empty string for a file that cannot be opened, so failure messages can include logs
// that may not exist yet.
std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const fs::path& p, const std::string& text,
                fs::perms mode = fs::perms::owner_read | fs::perms::owner_write)
{
    // The temporary stream has written and closed the file by the end of this statement, before
    // the mode is set.
    std::ofstream(p, std::ios::binary) << text;
    fs::permissions(p, mode);
}

// Polls every 20 ms until the condition holds or 15 seconds have passed. The condition is tested
// before the deadline, so one that already holds returns at once.
template <class Pred>
bool wait_for(Pred ready)
{
    const auto deadline = Clock::now() + kSchedulerWait;
    while (!ready()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class PrintQueueTest : public ::testing::Test, public screen_test::ScreenFixture {
protected:
    void SetUp() override
    {
        // A skip returns from SetUp here, leaving dir_ empty and pid_ at -1; TearDown checks both.
        if (::geteuid() != 0) GTEST_SKIP() << "a private cupsd needs root to run its backends";
        if (!fs::exists("/usr/sbin/cupsd")) GTEST_SKIP() << "cupsd is not installed (package cups-daemon)";
        if (std::system("command -v lpadmin >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "lpadmin is not installed (package cups-client)";
        // Has to be a writable array, because mkdtemp puts the real name over the X characters.
        char tmpl[] = "/tmp/tavo_cups_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        start_scheduler();
        ModuleRecord& r = module_record(0x0A);
        // Starts from an empty record, so the printed line depends only on the fields set below.
        r = ModuleRecord{};
        std::snprintf(r.name, sizeof r.name, "6832");
        r.model_code = 32;
        r.range_code = 0x08;
        r.alarm_enabled = 1;
        r.high_alarm = 7.5f;
        Program.list_pages[0][0] = 0x0A;
        Program.module_count = 1;
        Program.modules_found = 1;
        reset_link_settings();
    }

    void TearDown() override
    {
        platform::set_printer_name("");
        cupsSetServer(nullptr);
        ::unsetenv("CUPS_SERVER");
        // With pid_ still -1, kill would signal every process it may reach, hence the check.
        // SIGCONT goes first because a scheduler stopped by a test would not act on SIGTERM until
        // it continues.
        if (pid_ > 0) {
            ::kill(pid_, SIGCONT);
            ::kill(pid_, SIGTERM);
            int status = 0;
            // WNOHANG lets the wait be polled and bounded; a scheduler that has not ended by then
            // is killed and reaped.
            const bool ended = wait_for([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
            if (!ended) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
        }
        if (!dir_.empty()) fs::remove_all(dir_);
        clear_module_table();
        Program.module_count = 0;
        Program.modules_found = 0;
    }

    void start_scheduler()
    {
        for (const char* d : {"etc", "spool", "tmp", "cache", "state", "log", "out", "bin/backend", "bin/filter"})
            fs::create_directories(dir_ / d);
        // The scheduler's own helpers, beside a backend that writes each job to the file its URI names.
        for (const char* d : {"daemon", "notifier"})
            if (fs::exists(fs::path("/usr/lib/cups") / d))
                fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, dir_ / "bin" / d);
        // Called without arguments, the script describes itself as CUPS expects of a backend. For
        // a job it reads the file in argument 6, or standard input if there is none. It writes to
        // a .part file and renames it at the end, so once the final name exists the capture is
        // complete.
        write_file(dir_ / "bin/backend/capture",
                   "#!/bin/sh\n"
                   "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Capture\"'; exit 0; }\n"
                   "out=\"${DEVICE_URI#capture:}\"\n"
                   "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
                   "mv \"$out.part\" \"$out\"\n",
                   fs::perms::owner_all);  // 0700: run as root, as the scheduler requires then
        socket_ = (dir_ / "cups.sock").string();
        // Listens on the private socket alone, which takes no network port and keeps clear of a
        // system scheduler.
        write_file(dir_ / "etc/cupsd.conf",
                   "Listen " + socket_ +
                       "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultPolicy open\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy open>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        const std::string d = dir_.string();
        write_file(dir_ / "etc/cups-files.conf",
                   "ServerRoot " + d + "/etc\nServerBin " + d + "/bin\nDataDir /usr/share/cups\nRequestRoot " + d +
                       "/spool\nTempDir " + d + "/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nErrorLog " +
                       d + "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d +
                       "/log/page_log\nPrintcap " + d + "/printcap\n");
        // Named strings, because argv keeps pointers into them until the spawn.
        const std::string conf = d + "/etc/cupsd.conf", files = d + "/etc/cups-files.conf";
        // -f keeps cupsd in the foreground, so pid_ is the scheduler itself and can be stopped,
        // signalled and waited for.
        const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = d + "/log/cupsd.out";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Must follow the open above: standard error becomes a copy of descriptor 1, which by then
        // is the log file.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        ASSERT_EQ(posix_spawn(&pid_, "/usr/sbin/cupsd", &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The socket file appearing is the sign that the scheduler has come up; without it the
        // logs are shown.
        ASSERT_TRUE(wait_for([&] { return fs::exists(socket_); }))
            << "cupsd did not start:\n"
            << read_file(log) << read_file(dir_ / "log/error_log");
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);  // for lpadmin and the other tools
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
        cupsSetServer(socket_.c_str());
    }

    // A raw queue delivering to out/<name>.
    void add_queue(const std::string& name, bool make_default = false)
    {
        // -E after -p enables the queue and lets it accept jobs. The device URI carries the full
        // path that the backend strips out and writes to.
        const std::string cmd = "lpadmin -p " + name + " -E -v capture:" + capture(name).string() +
                                (make_default ? " && lpadmin -d " + name : "") + " >>" + dir_.string() +
                                "/log/lpadmin 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file(dir_ / "log/lpadmin");
    }
    void run(const std::string& tool) { ASSERT_EQ(std::system((tool + " >/dev/null 2>&1").c_str()), 0) << tool; }

    fs::path capture(const std::string& name) const { return dir_ / "out" / name; }

    // Joins the lines the program would print now, so call it while the module table still holds
    // what was printed.
    static std::string intended()
    {
        std::string s;
        for (const auto& l : printed_log_lines()) s += l;
        return s;
    }

    fs::path dir_;
    std::string socket_;
    pid_t pid_ = -1;
};

TEST_F(PrintQueueTest, TheLogArrivesAtTheDefaultQueueByteForByte)
{
    add_queue("tavo", true);
    EXPECT_EQ(print_module_log(), 1);
    ASSERT_TRUE(wait_for([&] { return fs::exists(capture("tavo")); })) << read_file(dir_ / "log/error_log");
    const std::string got = read_file(capture("tavo"));
    // Compared in printable form, so that a mismatch in control bytes can be read in the test
    // output.
    EXPECT_EQ(screen_test::printable(got), screen_test::printable(intended()));
    EXPECT_NE(got.find("  10(0AH) 6832  V    Momentary"), std::string::npos) << "the module line went out";
    // The log closes with a rule of 75 dashes and a newline, 76 bytes together.
    EXPECT_EQ(got.substr(got.size() - 76), std::string(75, '-') + "\n");
}

TEST_F(PrintQueueTest, TheNamedQueueTakesTheJob)
{
    add_queue("first", true);
    add_queue("second");
    platform::set_printer_name("second");
    EXPECT_EQ(print_module_log(), 1);
    ASSERT_TRUE(wait_for([&] { return fs::exists(capture("second")); })) << read_file(dir_ / "log/error_log");
    EXPECT_EQ(read_file(capture("second")), intended());
    // The default queue gets nothing once another is named. The check comes after the other
    // capture has arrived.
    EXPECT_FALSE(fs::exists(capture("first")));
}

TEST_F(PrintQueueTest, StoppedRejectingOrMissingQueuesAreNotReady)
{
    add_queue("stopped", true);
    add_queue("rejecting");
    run("cupsdisable stopped");
    run("cupsreject rejecting");
    // The empty name means the default queue, which was disabled above; "absent" was never added.
    for (const char* name : {"", "rejecting", "absent"}) {
        SCOPED_TRACE(*name ? name : "the default, stopped");
        platform::set_printer_name(name);
        std::string why;
        EXPECT_FALSE(platform::printer().ready(why));
        EXPECT_FALSE(why.empty());
        // Queued before the call because the message box waits for a key.
        press(key::Space);
        EXPECT_EQ(print_module_log(), -1);
        expect_text(last_frame(), 22, 9, "Printer is not ready");
    }
    // Nothing was queued for later either.
    cups_job_t* jobs = nullptr;
    // Asks for the jobs of all users on all queues, finished ones included, so even a job that was
    // queued and then cancelled would count.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    EXPECT_EQ(n, 0);
}

}  // namespace

namespace {

TEST_F(PrintQueueTest, ASchedulerThatStopsAnsweringIsGivenUp)
{
    add_queue("tavo", true);
    // Freezes the scheduler without closing its socket, so the kernel still accepts connections
    // while nobody reads them.
    ASSERT_EQ(::kill(pid_, SIGSTOP), 0);
    // Its socket still takes the connection; no answer comes. The bounded wait ends it.
    press(key::Space);
    EXPECT_EQ(print_module_log(), -1);
    expect_text(last_frame(), 22, 9, "Printer is not ready");
    ::kill(pid_, SIGCONT);
    // Checked after the scheduler has been resumed, when a job left in the connection could still
    // be taken up.
    EXPECT_FALSE(fs::exists(capture("tavo")));
}

}  // namespace
