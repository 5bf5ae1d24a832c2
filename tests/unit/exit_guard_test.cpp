#include "platform/exit_guard.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <string>

namespace {

using platform::add_restore;
using platform::remove_restore;
using platform::run_restores;

// Restore steps that note their name, removed again at the end of each test.
struct Registry : ::testing::Test {
    std::string ran;
    std::vector<int> ids;
    int add(const char* name, bool safe)
    {
        int id = add_restore([this, name] { ran += name; }, safe);
        ids.push_back(id);
        return id;
    }
    void TearDown() override
    {
        // The list of steps outlives the fixture, and the steps made by add hold its this pointer,
        // so none may stay behind. Some of them have already run by now, and removing those must
        // do no harm.
        for (int id : ids) remove_restore(id);
    }
};

TEST_F(Registry, StepsRunNewestFirstAndOnlyOnce)
{
    add("A", false);
    add("B", true);
    add("C", false);
    run_restores();
    EXPECT_EQ(ran, "CBA");
    run_restores();
    EXPECT_EQ(ran, "CBA");
    add("D", true);  // a step added later runs at the next call, alone
    run_restores();
    EXPECT_EQ(ran, "CBAD");
}

TEST_F(Registry, RemovedStepsDoNotRun)
{
    add("A", false);
    int b = add("B", true);
    add("C", false);
    remove_restore(b);
    remove_restore(0);      // no step
    remove_restore(99999);  // unknown id
    run_restores();
    EXPECT_EQ(ran, "CA");
}

// A shutdown step takes back the lower-level steps it has done itself.
TEST_F(Registry, AStepMayRemoveOthersWhileRunning)
{
    int low = add("L", true);
    ids.push_back(add_restore(
        [this, low] {
            ran += "S";
            remove_restore(low);
        },
        false));
    run_restores();
    EXPECT_EQ(ran, "S");
}

TEST_F(Registry, ManyStepsComeAndGo)
{
    // Steps that are added and removed again must not use up room in the list or hide the one
    // added afterwards.
    for (int round = 0; round < 100; ++round) {
        int id = add_restore([] {}, true);
        remove_restore(id);
    }
    add("A", false);
    run_restores();
    EXPECT_EQ(ran, "A");
}

// Runs `body` in a child whose restore steps write their names into a pipe; returns what the steps
// wrote and the child's wait status. The child ends itself after 10 s at the latest.
struct ChildResult {
    std::string written;
    int status;
};

// The steps named 1 and 2 are registered with true and N with false, so the text that comes back
// shows both the order and which kind of step was run.
template <typename Body>
ChildResult in_child(Body body)
{
    int p[2];
    if (pipe(p) != 0) return {"pipe failed", -1};
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        alarm(10);
        // Keeps a child that aborts on purpose from leaving a core file.
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        int fd = p[1];
        // The steps use plain write because it may be called from a signal handler, and it puts
        // out its letter at once without a buffer.
        platform::add_restore([fd] { (void)!write(fd, "1", 1); }, true);
        platform::add_restore([fd] { (void)!write(fd, "N", 1); }, false);
        platform::add_restore([fd] { (void)!write(fd, "2", 1); }, true);
        platform::install_exit_guard();
        body(fd);
        // Reached only if body returns. _exit skips the exit handlers, and 99 makes the case easy
        // to spot.
        _exit(99);
    }
    // The parent must close its own write end, or read would not see the end of the pipe once the
    // child is gone.
    close(p[1]);
    std::string got;
    char buf[64];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) got.append(buf, std::size_t(n));
    close(p[0]);
    int status = 0;
    // Waiting comes after the pipe has been emptied, so the child cannot be stuck on a full pipe
    // while the parent waits for it.
    waitpid(pid, &status, 0);
    return {got, status};
}

TEST(ExitGuard, SignalsRunTheSafeStepsAndExitWith128PlusTheSignal)
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        ChildResult r = in_child([sig](int fd) {
            (void)!write(fd, "R", 1);
            kill(getpid(), sig);
            // Keeps the body from returning, so the only ways out are the guard's handling of the
            // signal or the alarm.
            for (;;) pause();
        });
        // R comes from the body, then the steps follow newest first; N is left out because it was
        // registered with false.
        EXPECT_EQ(r.written, "R21") << "signal " << sig;
        ASSERT_TRUE(WIFEXITED(r.status)) << "signal " << sig;
        EXPECT_EQ(WEXITSTATUS(r.status), 128 + sig);
    }
}

TEST(ExitGuard, SignalFromAnotherProcessWhileWaiting)
{
    // The second pipe tells the parent that the guard is in place. A signal sent sooner could end
    // the child by default, with no step run.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        close(p[0]);
        alarm(10);
        int fd = p[1];
        platform::add_restore([fd] { (void)!write(fd, "S", 1); }, true);
        platform::install_exit_guard();
        (void)!write(ready[1], "R", 1);
        for (;;) pause();
    }
    close(ready[1]);
    close(p[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(pid, SIGTERM);
    std::string got;
    char buf[16];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) got.append(buf, std::size_t(n));
    int status = 0;
    waitpid(pid, &status, 0);
    close(ready[0]);
    close(p[0]);
    EXPECT_EQ(got, "S");
    ASSERT_TRUE(WIFEXITED(status));
    // SIGTERM is 15, and 128 + 15 = 143.
    EXPECT_EQ(WEXITSTATUS(status), 143);
}

TEST(ExitGuard, IgnoredSignalStaysIgnored)
{
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        alarm(10);
        // Must come before the guard is installed, since the guard has to find the signal already
        // ignored and leave it so.
        signal(SIGHUP, SIG_IGN);  // as under nohup
        int fd = p[1];
        platform::add_restore([fd] { (void)!write(fd, "S", 1); }, true);
        platform::install_exit_guard();
        kill(getpid(), SIGHUP);
        (void)!write(fd, "L", 1);  // still alive
        // _exit keeps the restore step from running at the end, so an S in the pipe could only
        // come from the signal.
        _exit(0);
    }
    close(p[1]);
    std::string got;
    char buf[16];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) got.append(buf, std::size_t(n));
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(got, "L");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ExitGuard, NormalExitRunsEveryStepNewestFirst)
{
    ChildResult r = in_child([](int) { std::exit(0); });
    // A normal exit is not bound by the limits of a signal handler, so N runs too, in its place
    // between 2 and 1.
    EXPECT_EQ(r.written, "2N1");
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 0);

    // A fatal error's exit status is kept.
    r = in_child([](int) { std::exit(255); });
    EXPECT_EQ(r.written, "2N1");
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 255);
}

TEST(ExitGuard, ACrashRestoresAndStillEndsAsACrash)
{
    ChildResult r = in_child([](int) { std::abort(); });
    // As with the other signals, N is left out. The child must still die of SIGABRT, so that its
    // parent sees a crash and not an ordinary exit status.
    EXPECT_EQ(r.written, "21");
    ASSERT_TRUE(WIFSIGNALED(r.status));
    EXPECT_EQ(WTERMSIG(r.status), SIGABRT);
}

}  // namespace
