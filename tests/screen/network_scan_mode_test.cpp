// tavo-util --scan: the search without a screen, one line per module.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/command_line.hpp"
#include "network/scan_mode.hpp"
#include "screen/network_fixture.hpp"
#include "screen/stream_text.hpp"
#include "unit/temp_dir.hpp"

namespace {

using network_test::NetworkTest;
namespace fs = std::filesystem;

using test_files::contents;

// Runs run_scan_mode against the simulated network, with two temporary files standing in for
// standard output and standard error, and compares exit status and text exactly. The status is 0
// when modules were listed, 1 when none answered and 2 when the line cannot be opened or the
// output file cannot be written. ScanOutputTest adds a directory holding an older map, to check
// when the scan replaces that file and when it must leave it alone.
class ScanModeTest : public NetworkTest {
protected:
    // Slot 0 is COM1, the port these scans use; tests overwrite it to scan a held or absent
    // device.
    ScanModeTest() { cl.com_paths = {"sim1", "/dev/held", "/dev/absent", "sim4"}; }
    ~ScanModeTest() override
    {
        std::fclose(out);
        std::fclose(err);
    }

    int run() { return run_scan_mode(cl, out, err); }

    CommandLine cl;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
};

TEST_F(ScanModeTest, OneLinePerModuleInScanOrder)
{
    // The INIT* module comes first because the probe of 00 precedes the scan; 5 and 32 follow in
    // address order. The 19200 baud module is missing from a scan at 9600. Columns are padded by
    // characters, not bytes: "Ohms (Ω)" is 8 characters plus 10 spaces, matching "Engineering
    // unit" with 16 plus 2.
    use_network(
        "model=6831 address=0x05 range=0x0E\n"
        "model=6833 address=0x20 range=0x28 format=0x03 checksum=on\n"
        "model=6831 address=0x12 range=0x05 checksum=on init=on\n"
        "model=6832 address=0xA5 range=0x09 baud=19200\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(contents(out),
              " 18(12H)  6831   +/-2.5V               9600    Engineering unit  Enable   INIT*\n"
              "  5(05H)  6831   T/C Type J            9600    Engineering unit  Disable\n"
              " 32(20H)  6833   Ni 120\u03A9 -80 to 100    9600    Ohms (\u03A9)          Enable\n");
    EXPECT_EQ(contents(err), "");
}

// A name is what the module answered: ESC, BEL and '<' in it reach the terminal escaped, the columns
// after it pushed along.
TEST_F(ScanModeTest, ControlBytesOfANameAreEscaped)
{
    // Of the second name only the first five bytes are printed, so its line ends in a single <1B>.
    // Escaping '<' itself as <3C> keeps a real '<' from looking like the start of an escape.
    use_network(
        "model=6831 address=0x05 range=0x0E name=6831\x1b\n"
        "model=6832 address=0x06 range=0x08 name=6832\x1b]0;x\x07\n"
        "model=6832 address=0x07 range=0x08 name=6832\x07\n"
        "model=6832 address=0x08 range=0x08 name=6832<\n");
    cl.highest = 8;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(contents(out),
              "  5(05H)  6831<1B>  T/C Type J            9600    Engineering unit  Disable\n"
              "  6(06H)  6832<1B>  +/-10V                9600    Engineering unit  Disable\n"
              "  7(07H)  6832<07>  +/-10V                9600    Engineering unit  Disable\n"
              "  8(08H)  6832<3C>  +/-10V                9600    Engineering unit  Disable\n");
    EXPECT_EQ(contents(err), "");
}

TEST_F(ScanModeTest, RateAndHighestAddressAreTaken)
{
    use_network("model=6832 address=0xA5 range=0x09 baud=19200\nmodel=6831 address=0x05\n");
    cl.baud = 19200;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(contents(out), "165(A5H)  6832   +/-5V                 19200   Engineering unit  Disable\n");
    std::rewind(out);
    cl.baud = 9600;
    // The module at 9600 baud sits at address 5, one above the limit, so this second scan finds
    // nothing.
    cl.highest = 4;
    EXPECT_EQ(run(), 1);
}

TEST_F(ScanModeTest, NoModulesIsExitOne)
{
    // No network was set up, so nothing answers. The report stays empty and both messages go to
    // standard error.
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(contents(out), "");
    EXPECT_EQ(contents(err),
              "tavo-util: no modules found on COM1 (sim1) at 9600 baud\n"
              "tavo-util: modules set to another rate answer only at theirs: try 'tavo-util --scan "
              "--all-rates'\n");
}

TEST_F(ScanModeTest, LineThatCannotBeOpenedIsExitTwo)
{
    cl.com_paths[0] = "/dev/held";
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(contents(err), std::string("tavo-util: cannot open COM1: /dev/held: ") + kBusyReason + "\n");
}

TEST_F(ScanModeTest, RepeatThatRunsOutIsPrinted)
{
    // The first module answers the probe of 00 and then falls silent. Its repeat runs out and is
    // reported, but the scan goes on to address 5, so the status is still 0.
    use_network("model=6831 address=0x12 range=0x0E init=on fault=silent-after:1\nmodel=6831 address=0x05\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(contents(err), "tavo-util: Module does not answer\n");
}

std::string file_text(const std::string& path)
{
    // Binary mode keeps the "\r\n" of the old map for an exact comparison. A file that cannot be
    // opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// --output: only a scan that found modules replaces the file; every failure leaves the last map whole.
class ScanOutputTest : public ScanModeTest {
protected:
    ScanOutputTest()
    {
        cl.output_file = dir + "/TAVO.MAP";
        // The temporary stream closes at the end of the statement, so the old map is on disk
        // before a scan starts.
        std::ofstream(cl.output_file, std::ios::binary) << old;
    }
    // Lists the whole directory, so a temporary file left behind by a scan would show up as a
    // second entry.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path().filename().string());
        return found;
    }

    // Must stay declared before dir, which is initialised from it.
    const test_files::ScopedTempDir made{"scan_output"};
    const std::string dir = made.path();
    const std::string old = "COMPORT: COM1\r\nthe last module map\r\n";
};

TEST_F(ScanOutputTest, SuccessfulScanReplacesTheFile)
{
    use_network("model=6831 address=0x05 range=0x0E\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(file_text(cl.output_file), "  5(05H)  6831   T/C Type J            9600    Engineering unit  Disable\n");
    // With an output file set, the map goes there and nothing is printed.
    EXPECT_EQ(contents(out), "");
    EXPECT_EQ(names(), std::vector<std::string>{"TAVO.MAP"});
}

TEST_F(ScanOutputTest, FailedScanLeavesTheFileByteForByte)
{
    struct Case {
        const char* what;
        const char* com1;
        int status;
    };
    // No network is set up, so sim1 opens but stays silent and gives 1, while the absent device
    // gives 2 before any module is asked.
    const Case cases[] = {{"no module answers", "sim1", 1}, {"the line cannot be opened", "/dev/absent", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cl.com_paths[0] = c.com1;
        EXPECT_EQ(run(), c.status);
        EXPECT_EQ(file_text(cl.output_file), old);
        EXPECT_EQ(names(), std::vector<std::string>{"TAVO.MAP"});
    }
}

// A report that fails half-way (as on a full disk) leaves the old file and no half one.
TEST_F(ScanOutputTest, ReportThatFailsLeavesNoHalfFile)
{
    use_network("model=6831 address=0x05 range=0x0E\n");
    // The last argument replaces the report writer. It flushes so that the half map really reaches
    // the file, then sets errno and returns false. The message below takes its reason from that
    // errno.
    const int status = run_scan_mode(cl, out, err, [](std::FILE* f) {
        std::fputs("half a map", f);
        std::fflush(f);
        errno = ENOSPC;
        return false;
    });
    EXPECT_EQ(status, 2);
    EXPECT_EQ(file_text(cl.output_file), old);
    EXPECT_EQ(names(), std::vector<std::string>{"TAVO.MAP"});
    EXPECT_EQ(contents(err), "tavo-util: cannot write '" + cl.output_file + "': No space left on device\n");
}

}  // namespace
