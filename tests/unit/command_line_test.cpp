// Options that belong to one mode: refused without it, so that none is ignored in silence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/command_line.hpp"

namespace {

// Feeds argument lists to parse_command_line and compares either the parsed fields or the whole
// error text, mostly from tables with one row a case. This helper puts the program name in front
// as argv[0] before it takes any pointers, because the insertion moves the strings. The argv it
// builds has no closing null pointer, so the parser must go by the count. The strings are gone
// once the helper returns, so a result must own whatever text it keeps.
ParseResult parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "tavo-util");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parse_command_line(int(argv.size()), argv.data());
}

TEST(CommandLineModes, OptionWithoutItsModeIsRefused)
{
    // The error is compared in full, so rewording a message in the parser means changing its row
    // here.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Where an argument list breaks more than one rule, the row also settles which message wins:
    // --output with --command complains of the missing --scan, not of the pair. An empty file name
    // after --record is reported as such, so it counts as given. The interval rows lie just
    // outside both ends, at -1 and 3600001.
    const Case cases[] = {
        {{"--checksum"}, "--checksum is used only with --command"},
        {{"--checksum", "--scan"}, "--checksum is used only with --command"},
        {{"--highest", "10", "--command", "$012"}, "--highest and --command cannot be used together"},
        {{"--output", "TAVO.MAP"}, "--output is used only with --scan"},
        {{"--output", "TAVO.MAP", "--command", "$012"}, "--output is used only with --scan"},
        {{"--encoding", "utf8"}, "--encoding is used only with --scan"},
        {{"--scan", "--output", ""}, "empty file name for --output"},
        {{"--scan", "--encoding", "latin1"}, "bad encoding 'latin1' (cp437 or utf8)"},
        {{"--all-rates"}, "--all-rates is used only with --scan"},
        {{"--format", "json"}, "--format is used only with --scan"},
        {{"--scan", "--format", "xml"}, "bad format 'xml' (text or json)"},
        {{"--scan", "--all-rates", "--baud", "4800"}, "--baud and --all-rates cannot be used together"},
        {{"--scan", "--all-rates", "--encoding", "utf8"}, "--encoding and --all-rates cannot be used together"},
        {{"--scan", "--format", "json", "--encoding", "cp437"}, "--encoding and --format json cannot be used together"},
        {{"--record", "x.csv", "--scan"}, "choose one of --command, --scan, --record, --backup, --restore and --serve"},
        {{"--record", "x.csv", "--backup", "b.json"},
         "choose one of --command, --scan, --record, --backup, --restore and --serve"},
        {{"--record", ""}, "empty file name for --record"},
        {{"--interval", "500"}, "--interval is used only with --record or --serve"},
        {{"--record", "x.csv", "--interval", "3600001"}, "bad interval '3600001' (0 to 3600000 ms)"},
        {{"--record", "x.csv", "--interval", "-1"}, "bad interval '-1' (0 to 3600000 ms)"},
        {{"--mono", "--scan"},
         "--mono is for the screen: it does nothing with --command, --scan, --record, --backup, --restore or "
         "--serve"},
        {{"--printer", "lp0", "--command", "$012"},
         "--printer is for the screen: it does nothing with --command, --scan, --record, --backup, --restore or "
         "--serve"},
        {{"--record", "x.csv", "--mono"},
         "--mono is for the screen: it does nothing with --command, --scan, --record, --backup, --restore or "
         "--serve"},
        {{"--no-title", "--scan"},
         "--no-title is for the screen: it does nothing with --command, --scan, --record, --backup, --restore or "
         "--serve"},
        {{"--no-title", "--command", "$012"},
         "--no-title is for the screen: it does nothing with --command, --scan, --record, --backup, --restore or "
         "--serve"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(c.args);
        // Prints the first argument, which is enough to find the row among the failures.
        EXPECT_FALSE(r.ok) << c.args[0];
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(CommandLineModes, OptionWithItsModeIsTaken)
{
    ParseResult r = parse({"--baud", "19200"});  // the screen mode: COM1 starts at this rate
    ASSERT_TRUE(r.ok) << r.error;
    // baud_given tells a rate asked for from the default, which the value of baud alone could not
    // do. With no arguments it must stay false.
    EXPECT_TRUE(r.cl.baud_given);
    EXPECT_EQ(r.cl.baud, 19200);
    EXPECT_FALSE(parse({}).cl.baud_given);

    r = parse({"--scan", "--highest", "16", "--output", "MAP", "--encoding", "utf8", "--baud", "4800"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.cl.highest, 16);
    EXPECT_EQ(r.cl.output_file, "MAP");
    EXPECT_EQ(r.cl.encoding, LogEncoding::utf8);
    EXPECT_EQ(r.cl.baud, 4800);
    // Without --encoding the choice is left as automatic, a value of its own, so later code can
    // tell it from an explicit cp437.
    EXPECT_EQ(parse({"--scan"}).cl.encoding, LogEncoding::automatic);
    EXPECT_EQ(parse({"--scan", "--encoding", "cp437"}).cl.encoding, LogEncoding::cp437);

    r = parse({"--scan", "--all-rates", "--highest", "20", "--format", "json"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.cl.all_rates);
    EXPECT_EQ(r.cl.format, ScanFormat::json);
    // The plain scan must still give text, so the json above comes from the option and not from a
    // default.
    EXPECT_EQ(parse({"--scan"}).cl.format, ScanFormat::text);

    r = parse({"--record", "live.csv", "--interval", "0", "--highest", "9", "--baud", "19200"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.cl.record_file, "live.csv");
    // 0 is a valid interval and must not be taken for "not given", which yields the 1000 checked
    // below.
    EXPECT_EQ(r.cl.interval_ms, 0);
    EXPECT_EQ(r.cl.highest, 9);
    EXPECT_EQ(parse({"--record", "live.csv"}).cl.interval_ms, 1000);

    // The same --checksum that is refused alone or with --scan is accepted here because --command
    // is present.
    r = parse({"--command", "$012", "--checksum", "--baud", "38400"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.cl.checksum);
}

// A value that cannot be taken is refused with the text given, never read as some other number. main
// prints the message and the usage and exits with status 2 for every one of them.
TEST(CommandLineValues, BadValueIsRefusedWithTheTextGiven)
{
    // The message must quote the value exactly as typed, blanks and signs included, so the rows
    // spell out the whole text.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The long numbers are picked to look valid after a 64-bit overflow: 18446744073709551616 is
    // 2^64 and would wrap to 0, and 18446744073709561216 is 2^64 + 9600 and would wrap to a good
    // baud rate. 9223372036854775808 is 2^63, one more than a signed 64-bit number holds. The
    // short ones are forms that library conversions often let through: a leading blank, a sign, a
    // trailing blank, or 0x with no digits after it.
    const Case cases[] = {
        {{"--scan", "--highest", "18446744073709551615"}, "bad highest address '18446744073709551615' (0 to 255)"},
        {{"--scan", "--highest", "18446744073709551616"}, "bad highest address '18446744073709551616' (0 to 255)"},
        {{"--scan", "--highest", "-1"}, "bad highest address '-1' (0 to 255)"},
        {{"--scan", "--highest", "-0"}, "bad highest address '-0' (0 to 255)"},
        {{"--scan", "--highest", "256"}, "bad highest address '256' (0 to 255)"},
        {{"--scan", "--highest", " 5"}, "bad highest address ' 5' (0 to 255)"},
        {{"--scan", "--highest", "+5"}, "bad highest address '+5' (0 to 255)"},
        {{"--scan", "--highest", "5 "}, "bad highest address '5 ' (0 to 255)"},
        {{"--scan", "--highest", "0x"}, "bad highest address '0x' (0 to 255)"},
        {{"--scan", "--highest", "0x-5"}, "bad highest address '0x-5' (0 to 255)"},
        {{"--scan", "--highest", ""}, "bad highest address '' (0 to 255)"},
        {{"--record", "x.csv", "--interval", "18446744073709551615"},
         "bad interval '18446744073709551615' (0 to 3600000 ms)"},
        {{"--record", "x.csv", "--interval", "9223372036854775808"},
         "bad interval '9223372036854775808' (0 to 3600000 ms)"},
        {{"--baud", "18446744073709561216"},
         "bad baud rate '18446744073709561216' (1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200)"},
        {{"--baud", "9600.0"}, "bad baud rate '9600.0' (1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200)"},
        {{"--trace", ""}, "empty file name for --trace"},
        {{"--trace", "", "--scan"}, "empty file name for --trace"},
        {{"--printer", ""}, "empty queue name for --printer"},
        {{"--com2", ""}, "empty device for --com2"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(c.args);
        EXPECT_FALSE(r.ok) << c.args.back();
        EXPECT_EQ(r.error, c.error);
    }
}

// Decimal with or without leading zeros (never octal), or hexadecimal after 0x.
TEST(CommandLineValues, NumbersAreDecimalOrHexadecimal)
{
    struct Case {
        const char* text;
        int highest;
    };
    // Read as octal, 010 would be 8 and 0255 would be 173, both within 0 to 255, so a wrong base
    // would go unnoticed without these rows. The prefix and the digits may be in either case.
    const Case cases[] = {{"0", 0}, {"010", 10}, {"0255", 255}, {"255", 255}, {"0x20", 32}, {"0XfF", 255}};
    for (const Case& c : cases) {
        const ParseResult r = parse({"--scan", "--highest", c.text});
        ASSERT_TRUE(r.ok) << c.text << ": " << r.error;
        EXPECT_EQ(r.cl.highest, c.highest) << c.text;
    }
    // Uses the highest interval allowed, with a leading zero: the limit itself is accepted, and
    // 3600001 is refused in an earlier test.
    const ParseResult r = parse({"--record", "x.csv", "--interval", "03600000"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.cl.interval_ms, 3600000);
}

// The screen takes --highest for its searches and --no-title to start with the search.
TEST(CommandLineModes, ScreenTakesHighestAndNoTitle)
{
    struct Case {
        std::vector<std::string> args;
        int highest;
        bool no_title;
    };
    // 255 is the default for highest. The row with 0 makes sure that the lowest address is kept
    // and not replaced by that default.
    const Case cases[] = {
        {{}, 255, false},
        {{"--highest", "10"}, 10, false},
        {{"--no-title"}, 255, true},
        {{"--simulate", "--highest", "0", "--no-title", "--mono"}, 0, true},
        {{"--highest", "0x20", "--no-title"}, 0x20, true},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(c.args);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.cl.highest, c.highest);
        EXPECT_EQ(r.cl.no_title, c.no_title);
        // Neither option may switch to another mode by itself, so the program still starts the
        // screen.
        EXPECT_FALSE(r.cl.scan || r.cl.command);
    }
    // The screen is held to the same limit as a scan, with the same message.
    EXPECT_EQ(parse({"--highest", "256"}).error, "bad highest address '256' (0 to 255)");
}

// A refused command line prints its reason and where the usage is, never the usage itself: on a
// 25-line terminal 36 lines of usage scroll the reason away.
TEST(CommandLine, RefusalIsTheReasonAndWhereTheUsageIs)
{
    struct Case {
        std::vector<std::string> args;
        const char* text;
    };
    // The text printed is the program's name, the reason and one line pointing to --help. The last
    // row passes an escape sequence that would clear a terminal. It has to come out as <1B>[2J, so
    // that the message shows what was typed and does not act on the screen.
    const Case cases[] = {
        {{"--bogus"}, "tavo-util: unknown option '--bogus'\ntry 'tavo-util --help'\n"},
        {{"--record"}, "tavo-util: option --record needs a value\ntry 'tavo-util --help'\n"},
        {{"--yes"}, "tavo-util: --yes is used only with --restore\ntry 'tavo-util --help'\n"},
        // The argument as given, its control bytes escaped.
        {{"--baud", "96\x1b[2J"},
         "tavo-util: bad baud rate '96<1B>[2J' (1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200)\n"
         "try 'tavo-util --help'\n"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(c.args);
        // ASSERT and not EXPECT, because an accepted command line has no reason for the next line
        // to check.
        ASSERT_FALSE(r.ok) << c.args[0];
        EXPECT_EQ(refusal_text(r.error), c.text);
    }
}

// The options of the screen and of one command, and the errors that stop a start.
TEST(CommandLine, OptionsAndErrors)
{
    // Hides the helper of the same name at the top. Here the strings live in a static vector, so
    // they outlast the call, but only until the next call replaces them. The vector is complete
    // before the pointers are taken, since inserting the program name moves its elements.
    auto parse = [](std::vector<std::string> args) {
        std::vector<char*> argv;
        static std::vector<std::string> keep;
        keep = std::move(args);
        keep.insert(keep.begin(), "tavo-util");
        for (auto& a : keep) argv.push_back(a.data());
        return parse_command_line(int(argv.size()), argv.data());
    };
    auto r = parse({"--com1", "/dev/ttyUSB0", "--baud", "19200", "--checksum", "--command", "$012"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.cl.com_paths[0], "/dev/ttyUSB0");
    // --com1 sets the first entry alone, and the fourth still holds its default device.
    EXPECT_EQ(r.cl.com_paths[3], "/dev/ttyS3");
    EXPECT_EQ(r.cl.baud, 19200);
    EXPECT_TRUE(r.cl.checksum);
    // command is optional, so reading it relies on the ASSERT above having stopped the test if the
    // parse failed.
    EXPECT_EQ(*r.cl.command, "$012");

    r = parse({"--simulate"});
    // The simulator takes the place of the COM1 device: plain --simulate gives "sim", and a file
    // name follows after a colon, as in "sim:net.txt" below.
    EXPECT_EQ(r.cl.com_paths[0], "sim");
    r = parse({"--simulate=net.txt", "--scan", "--highest", "0x20"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.cl.com_paths[0], "sim:net.txt");
    EXPECT_EQ(r.cl.highest, 0x20);
    r = parse({"--simulate=net.txt", "--mono"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.cl.mono);

    // Faults of form rather than of mode: an unknown option, a value outside its list or range, a
    // missing value, a stray word and two modes at once.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } refused[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--baud", "9601"}, "bad baud rate '9601' (1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200)"},
        {{"--highest", "256"}, "bad highest address '256' (0 to 255)"},
        {{"--com1"}, "option --com1 needs a value"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--scan", "--command", "$012"}, "--command and --scan cannot be used together"},
    };
    for (const auto& c : refused) {
        const auto b = parse(c.args);
        EXPECT_FALSE(b.ok) << c.args[0];
        EXPECT_EQ(b.error, c.error);
    }
}

}  // namespace
