// tavo-util --record against the simulated network on the virtual clock.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/live_record.hpp"
#include "platform/clock.hpp"
#include "screen/network_fixture.hpp"

namespace {

using network_test::NetworkTest;
namespace fs = std::filesystem;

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
        fs::remove(path);
        use_network(
            "model=6832 address=0x05 range=0x08\n"
            "model=6838 address=0x07 range=0x0F mask=0x0C\n"
            "model=6831 address=0x09 range=0x05 format=0x01\n");
        module_at(5)->fixed_value[0] = 1.25;
        module_at(7)->fixed_value[2] = 100.0;
        module_at(9)->fixed_value[0] = 2.5;
    }
    ~RecordTest() override
    {
        fs::remove(path);
        std::fclose(err);
    }

    // Milliseconds of the virtual clock since the first row: exact on every run.
    RecordHooks hooks(long sweeps)
    {
        RecordHooks h;
        h.stop = [this, sweeps] { return done >= sweeps; };
        h.time_stamp = [this] {
            const platform::Nanos now = platform::clock().now();
            if (first < 0) first = now;
            return "+" + std::to_string((now - first) / 1'000'000) + "ms";
        };
        h.after_sweep = [this](long n) {
            done = n;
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
    std::string path = (fs::temp_directory_path() / ("record_test_" + std::to_string(::getpid()) + ".csv")).string();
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

}  // namespace
