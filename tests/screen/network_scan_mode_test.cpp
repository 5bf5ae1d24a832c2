// tavo-util --scan: the search without a screen, one line per module.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "network/scan_mode.hpp"
#include "screen/network_fixture.hpp"
#include "shell/command_line.hpp"

namespace {

using network_test::NetworkTest;

std::string contents(std::FILE* f)
{
    std::rewind(f);
    std::string s;
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

class ScanModeTest : public NetworkTest {
protected:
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

TEST_F(ScanModeTest, OneLinePerModuleInScanOrder) {
    use_network("model=6831 address=0x05 range=0x0E\n"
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

TEST_F(ScanModeTest, RateAndHighestAddressAreTaken) {
    use_network("model=6832 address=0xA5 range=0x09 baud=19200\nmodel=6831 address=0x05\n");
    cl.baud = 19200;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(contents(out), "165(A5H)  6832   +/-5V                 19200   Engineering unit  Disable\n");
    std::rewind(out);
    cl.baud = 9600;
    cl.highest = 4;
    EXPECT_EQ(run(), 1);
}

TEST_F(ScanModeTest, NoModulesIsExitOne) {
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(contents(out), "");
    EXPECT_EQ(contents(err), "tavo-util: no modules found on COM1 (sim1) at 9600 baud\n");
}

TEST_F(ScanModeTest, LineThatCannotBeOpenedIsExitTwo) {
    cl.com_paths[0] = "/dev/held";
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(contents(err), std::string("tavo-util: COM1 (/dev/held) cannot be opened: /dev/held: ") + kBusyReason + "\n");
}

TEST_F(ScanModeTest, RepeatThatRunsOutIsPrinted) {
    use_network("model=6831 address=0x12 range=0x0E init=on fault=silent-after:1\nmodel=6831 address=0x05\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(contents(err), "tavo-util: Module does not answer\n");
}

}  // namespace
