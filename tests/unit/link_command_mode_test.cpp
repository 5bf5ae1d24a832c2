// tavo-util --command: one transaction from the shell and its exit status.
#include "link_fixture.hpp"

#include "link/command_mode.hpp"

using namespace linktest;

namespace {

class CommandModeTest : public LinkTest {
protected:
    std::string out_text, err_text;
    // Runs the mode with temporary files in the place of stdout and stderr and hands back its exit
    // status. Both texts are replaced on each call, so a test reads them before the next run.
    int run_mode(const CommandLine& cl)
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int rc = run_command_mode(cl, out, err);
        out_text = slurp(out);
        err_text = slurp(err);
        return rc;
    }
    // Returns all that was written to f and closes it, so the caller must not use f afterwards.
    static std::string slurp(std::FILE* f)
    {
        std::rewind(f);
        std::string s;
        // c is an int so that EOF stays distinct from the byte 0xFF.
        for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(char(c));
        std::fclose(f);
        return s;
    }
    CommandLine command(const char* text, bool checksum = false)
    {
        CommandLine cl;
        // The fixture's opener ignores the path, so this name reaches the scripted peer like any
        // other.
        cl.com_paths[0] = "sim";
        cl.command = text;
        cl.checksum = checksum;
        return cl;
    }
};

TEST_F(CommandModeTest, ReplyOnStdout)
{
    peer.answers.push_back(reply("!01080600"));
    EXPECT_EQ(run_mode(command("$012")), 0);
    EXPECT_EQ(out_text, "!01080600\n");
    EXPECT_EQ(err_text, "");
    EXPECT_EQ(peer.commands.back().substr(peer.commands.back().size() - 5), "$012\r");
    EXPECT_FALSE(line_is_open());
}

TEST_F(CommandModeTest, ChecksumBothWays)
{
    // The codes of !01080600 add up to 0x1B0, whose low byte gives the digits B0; those of $012
    // add up to 0xB7.
    peer.answers.push_back(reply("!01080600B0"));
    EXPECT_EQ(run_mode(command("$012", true)), 0);
    EXPECT_EQ(out_text, "!01080600\n");
    EXPECT_NE(peer.commands.back().find("$012B7\r"), std::string::npos);
}

// Under --checksum a reply whose last two digits are not its checksum is no reply to print.
TEST_F(CommandModeTest, WrongReplyChecksumFailsTheCommand)
{
    struct Case {
        std::string reply;
        int rc;
        const char* out;
        const char* err;
    };
    // The last two characters are taken as the checksum whatever they are: !016832 fails because
    // 32 is compared with F0, the sum of !0168. ?01A0 has the right sum, so it is printed, yet a
    // refusal still exits with 1.
    const Case cases[] = {
        {"!01683255", 0, "!016832\n", ""},
        {"!01683256", 1, "", "Reply with a wrong checksum: !01683256\n"},
        {"!016832", 1, "", "Reply with a wrong checksum: !016832\n"},
        {"?01A0", 1, "?01\n", ""},
        {"?01", 1, "", "Reply with a wrong checksum: ?01\n"},
        {std::string("!01\x1b"
                     "A",
                     5),
         1, "", "Reply with a wrong checksum: !01<1B>A\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Starts each case on a reset link and peer, as the framework calls SetUp only once for
        // the whole test.
        SetUp();
        peer.answers.push_back(reply(c.reply));
        EXPECT_EQ(run_mode(command("$01M", true)), c.rc);
        EXPECT_EQ(out_text, c.out);
        EXPECT_EQ(err_text, c.err);
    }
}

TEST_F(CommandModeTest, RefusalsSilenceAndOddBytes)
{
    struct Case {
        std::optional<std::string> reply;
        int rc;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {std::string("?01"), 1, "?01\n", ""},
        {std::nullopt, 1, "", "No response\n"},
        {std::string("!01\x13"
                     "A\xF8",
                     6),
         0, "!01<13>A<F8>\n", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.reply) peer.answers.push_back(reply(*c.reply));
        EXPECT_EQ(run_mode(command("$01M")), c.rc);
        EXPECT_EQ(out_text, c.out);
        EXPECT_EQ(err_text, c.err);
    }
}

TEST_F(CommandModeTest, LineThatCannotBeOpenedOrCommandThatCannotBeSent)
{
    platform::set_port_opener([](const std::string&, long, std::string& why) {
        why = "No such file or directory";
        return std::unique_ptr<platform::SerialPort>{};
    });
    CommandLine cl = command("$012");
    cl.com_paths[0] = "/dev/ttyUSB9";
    EXPECT_EQ(run_mode(cl), 2);
    EXPECT_NE(err_text.find("/dev/ttyUSB9"), std::string::npos);
    EXPECT_NE(err_text.find("No such file or directory"), std::string::npos);

    EXPECT_EQ(run_mode(command("")), 2);
    EXPECT_EQ(run_mode(command(std::string(78, 'x').c_str())), 2);
    // The failing opener is still set and also ends in 2, so this message is what shows that the
    // length of 78 was refused.
    EXPECT_NE(err_text.find("1 to 77 characters"), std::string::npos);
}

}  // namespace
