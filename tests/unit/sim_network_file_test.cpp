// The network file: what a line sets, and the errors that name their line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "network_file.hpp"

TEST(SimNetworkFile, LineSetsEveryField)
{
    std::string why;
    // Numbers may be decimal or 0x hexadecimal, and blank lines, leading spaces and trailing
    // comments are skipped.
    auto net = sim::parse_network(
        "# a test network\n"
        "\n"
        "model=6832 address=0x0A range=0x09 baud=19200 format=0x82 checksum=on init=on firmware=B2.1 "
        "name=TAVO6832 fault=garble:2,no-cr  # trailing comment\n"
        "   model=6870 address=200\n",
        why);
    ASSERT_TRUE(net) << why;
    ASSERT_EQ(net->size(), 2u);
    const sim::Module& m = net->module(0);
    EXPECT_EQ(m.model, "6832");
    EXPECT_EQ(m.address, 0x0A);
    EXPECT_EQ(m.range, 0x09);
    EXPECT_EQ(m.baud_code, 7);
    // checksum=on adds bit 0x40 to the format given: 0x82 | 0x40 = 0xC2.
    EXPECT_EQ(m.format, 0xC2);
    EXPECT_TRUE(m.init_state);
    EXPECT_EQ(m.firmware, "B2.1");
    EXPECT_EQ(m.name, "TAVO6832");
    EXPECT_EQ(m.faults.garble_byte, 2);
    EXPECT_TRUE(m.faults.no_cr);
    EXPECT_EQ(net->module(1).address, 200);
    // No range= was given, so this is the model's default.
    EXPECT_EQ(net->module(1).range, 0x40);
}

TEST(SimNetworkFile, ErrorsNameTheLine)
{
    struct Case {
        const char* text;
        const char* why;
    };
    // A range is checked together with the format, default included: format=3 alone is refused
    // with range 0x0E in the message, although the line never names it. Line numbers count from 1.
    const Case cases[] = {
        {"model=6831\nmodel=6832 colour=red\n", "line 2: unknown setting 'colour'"},
        {"model=9999\n", "line 1: unknown model '9999'"},
        {"address=5\n", "line 1: no model= given"},
        {"model=6831 address=0x100\n", "line 1: bad value '0x100' for 'address'"},
        {"model=6831 address=five\n", "line 1: bad value 'five' for 'address'"},
        {"model=6831 baud=9601\n", "line 1: bad value '9601' for 'baud'"},
        {"model=6831 checksum=maybe\n", "line 1: bad value 'maybe' for 'checksum'"},
        {"model=6831 range=0x08\n", "line 1: the 6831 does not take range 0x08"},
        {"model=6831 format=3\n", "line 1: the 6831 does not take range 0x0E with format 0x03"},
        {"model=6831 model=6832\n", "line 1: 'model' given twice"},
        {"model=6831 address\n", "line 1: 'address' is not key=value"},
        {"model=6831 fault=smoke\n", "line 1: unknown fault 'smoke'"},
        {"model=6831 fault=garble\n", "line 1: bad fault 'garble'"},
        {"model=6831 fault=echo:3\n", "line 1: bad fault 'echo:3'"},
        {"model=6870 alarm=latch\n", "line 1: setting 'alarm' does not apply to a 6870"},
        {"model=6831 value3=1\n", "line 1: setting 'value3' does not apply to a 6831"},
        {"model=6831 value=warm\n", "line 1: bad value 'warm' for 'value'"},
        {"model=6837 mask=0x1FF\n", "line 1: bad value '0x1FF' for 'mask'"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(sim::parse_network(c.text, why)) << c.text;
        // rfind from position 0 tests for a prefix, so a message may go on with more detail after
        // the expected text.
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.text << " gave: " << why;
    }
}

// A number that no module could send back, or that is no number at all, is refused with the line and
// the reason, whichever family reads the setting.
TEST(SimNetworkFile, NumbersMustBeFiniteAndWithinSevenDigits)
{
    // A 1 and 40 zeros is 1e40, beyond the range of a float and of the integer types.
    const std::string huge = "1" + std::string(40, '0');
    struct Case {
        std::string text;
        std::string why;
    };
    // The reason in brackets is added for a number that is infinite, not a number or too large.
    // Text that does not parse, such as a lone sign or a hexadecimal float, gets the plain
    // message.
    const Case cases[] = {
        {"model=6831 high=nan", "line 1: bad value 'nan' for 'high' (not a finite number)"},
        {"model=6831 low=-inf", "line 1: bad value '-inf' for 'low' (not a finite number)"},
        {"model=6831 cjc=infinity", "line 1: bad value 'infinity' for 'cjc' (not a finite number)"},
        {"model=6831 value=1e39", "line 1: bad value '1e39' for 'value' (too large)"},
        {"model=6831 high=" + huge, "line 1: bad value '" + huge + "' for 'high' (too large)"},
        {"model=6831 high=10000000", "line 1: bad value '10000000' for 'high' (too large)"},
        {"model=6831 high=+", "line 1: bad value '+' for 'high'"},
        {"model=6831 high=0x1p3", "line 1: bad value '0x1p3' for 'high'"},
        {"model=6831 address=" + huge, "line 1: bad value '" + huge + "' for 'address' (too large)"},
        {"model=6831 address=0x-5", "line 1: bad value '0x-5' for 'address'"},
        {"model=6834D module_low=NAN", "line 1: bad value 'NAN' for 'module_low' (not a finite number)"},
        {"model=6841 output=1e99999", "line 1: bad value '1e99999' for 'output' (too large)"},
        {"model=6890 rate0=inf", "line 1: bad value 'inf' for 'rate0' (not a finite number)"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(sim::parse_network(c.text, why)) << c.text;
        // The whole message is compared here, so a missing or extra reason fails as well.
        EXPECT_EQ(why, c.why) << c.text;
    }
    std::string why;
    // The largest seven-digit values pass with either sign, one below the 10000000 refused above,
    // and an exponent is allowed.
    EXPECT_TRUE(sim::parse_network("model=6831 high=9999999 low=-9999999 cjc=1.5e1", why)) << why;
}

// The reason quotes the file's words: their control bytes come out as the trace writes them.
TEST(SimNetworkFile, ReasonsShowControlBytesEscaped)
{
    struct Case {
        std::string text;
        std::string why;
    };
    // The last literal is split after \x9b because a hexadecimal escape takes every hexadecimal
    // digit that follows, and the 2 would become part of it.
    const Case cases[] = {
        {"model=6831 \x1b[2Jcolour=red", "line 1: unknown setting '<1B>[2Jcolour'"},
        {"model=\x1b]0;title\x07", "line 1: unknown model '<1B>]0;title<07>'"},
        {"model=6831 high=\x1b[5m", "line 1: bad value '<1B>[5m' for 'high'"},
        {"model=6831 \x9b"
         "2J",
         "line 1: '<9B>2J' is not key=value"},
    };
    for (const auto& c : cases) {
        std::string why;
        // Prints the escaped reason on failure, since c.text would send raw control bytes to the
        // terminal.
        EXPECT_FALSE(sim::parse_network(c.text, why)) << c.why;
        EXPECT_EQ(why, c.why);
    }
    std::string why;
    // The path is escaped in the same way as words from inside the file.
    EXPECT_FALSE(sim::load_network("/nonexistent/\x1b[2Jnet", why));
    EXPECT_EQ(why, "/nonexistent/<1B>[2Jnet: cannot be read");
}

TEST(SimNetworkFile, FaultsReadAndWrittenBack)
{
    // The comparison below is exact, so several faults must be listed in the order fault_text
    // writes them. drop:0 shows that byte 0 is a real position and not the same as no fault.
    const char* texts[] = {"no-reply",    "garble:3,drop:0",   "bad-checksum,truncate:4,no-cr", "nul:2",        "xoff",
                           "xoff-no-xon", "xoff,xoff-hold:50", "echo,silent-after:7",           "no-cr,late:40"};
    for (const char* t : texts) {
        // A new Faults for each text, so no setting is left over from the one before.
        sim::Faults f;
        std::string why;
        ASSERT_TRUE(sim::parse_faults(t, f, why)) << t << ": " << why;
        EXPECT_EQ(sim::fault_text(f), t);
    }
}

TEST(SimNetworkFile, ModuleLineReadsBackTheSame)
{
    std::string why;
    // The keys stand in the order and number style that module_line writes. The checksum bit has
    // to come out of the format again: the module holds 0x43, and the line says format=0x03 and
    // checksum=on.
    const char* line =
        "model=6833 address=0x21 range=0x2A baud=4800 format=0x03 checksum=on init=off firmware=C3.0 "
        "name=TAVO6833 fault=drop:1";
    auto net = sim::parse_network(line, why);
    ASSERT_TRUE(net) << why;
    EXPECT_EQ(sim::module_line(net->module(0)), line);
}

TEST(SimNetworkFile, LoadNamesTheFile)
{
    std::string why;
    EXPECT_FALSE(sim::load_network("/nonexistent/net.txt", why));
    EXPECT_EQ(why, "/nonexistent/net.txt: cannot be read");

    // mkstemp writes the name it chose over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char path[] = "/tmp/sim_net_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the name is needed from here on; the streams below open the file by path.
    close(fd);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before load_network reads it.
    std::ofstream(path) << "model=6831 address=1\nmodel=6831 address=1\n";
    EXPECT_FALSE(sim::load_network(path, why));
    // An error inside the file is prefixed with its path, ahead of the line number.
    EXPECT_EQ(why.rfind(std::string(path) + ": line 2: address 01 is taken", 0), 0u) << why;
    // Opening for output truncates, so this single line replaces the two that clashed.
    std::ofstream(path) << "model=6831 address=1\n";
    EXPECT_TRUE(sim::load_network(path, why));
    std::remove(path);
}

// A directory opens as a stream that reads nothing: it must not pass for an empty network.
TEST(SimNetworkFile, DirectoryIsNoNetworkFile)
{
    std::string why;
    EXPECT_FALSE(sim::load_network("/tmp", why));
    EXPECT_EQ(why, "/tmp: is a directory, not a network file");
}
