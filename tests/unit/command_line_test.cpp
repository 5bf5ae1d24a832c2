// Options that belong to one mode: refused without it, so that none is ignored in silence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.hpp"

namespace {

ParseResult parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "tavo-util");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parse_command_line(int(argv.size()), argv.data());
}

TEST(CommandLineModes, OptionWithoutItsModeIsRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--checksum"}, "--checksum is used only with --command"},
        {{"--checksum", "--scan"}, "--checksum is used only with --command"},
        {{"--highest", "10"}, "--highest is used only with --scan, --backup or --restore"},
        {{"--highest", "10", "--command", "$012"}, "--highest is used only with --scan, --backup or --restore"},
        {{"--output", "TAVO.MAP"}, "--output is used only with --scan"},
        {{"--output", "TAVO.MAP", "--command", "$012"}, "--output is used only with --scan"},
        {{"--encoding", "utf8"}, "--encoding is used only with --scan"},
        {{"--scan", "--output", ""}, "empty file name for --output"},
        {{"--scan", "--encoding", "latin1"}, "bad encoding 'latin1' (cp437 or utf8)"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parse(c.args);
        EXPECT_FALSE(r.ok) << c.args[0];
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(CommandLineModes, OptionWithItsModeIsTaken) {
    ParseResult r = parse({"--baud", "19200"});  // the screen mode: COM1 starts at this rate
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.cl.baud_given);
    EXPECT_EQ(r.cl.baud, 19200);
    EXPECT_FALSE(parse({}).cl.baud_given);

    r = parse({"--scan", "--highest", "16", "--output", "MAP", "--encoding", "utf8", "--baud", "4800"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.cl.highest, 16);
    EXPECT_EQ(r.cl.output_file, "MAP");
    EXPECT_EQ(r.cl.encoding, LogEncoding::utf8);
    EXPECT_EQ(r.cl.baud, 4800);
    EXPECT_EQ(parse({"--scan"}).cl.encoding, LogEncoding::automatic);
    EXPECT_EQ(parse({"--scan", "--encoding", "cp437"}).cl.encoding, LogEncoding::cp437);

    r = parse({"--command", "$012", "--checksum", "--baud", "38400"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.cl.checksum);
}

}  // namespace
