// Framing, checksums both ways, the address rule and the hex helpers.
#include "link_fixture.hpp"

#include "link/general_commands.hpp"

using namespace linktest;

namespace {

class TransactionTest : public LinkTest {};

TEST_F(TransactionTest, ChecksumIsAppendedBeforeTheCr)
{
    open();
    {
        const ScopedChecksum checksum(1);
        peer.answers.push_back(
            reply("!0A080600"
                  "C0"));
        EXPECT_EQ(run("$0A2\r"), "!0A080600");
        EXPECT_EQ(peer.commands.at(0), "$0A2C7\r");
    }
    peer.answers.push_back(reply("!0A080600"));
    run("$0A2\r");
    EXPECT_EQ(peer.commands.at(1), "$0A2\r");
}

// A reply whose last two characters are not its checksum is a bad reply whatever its length: it is
// handed over as it came (the terminal shows it), with CommStatus 3.
TEST_F(TransactionTest, ReplyChecksumIsCutOnlyWhenItMatches)
{
    struct Case {
        const char* reply;
        const char* handed_over;
        int status;
    };
    const Case cases[] = {
        {"!0A060058", "!0A0600", CommOk},          // right checksum
        {"!0A060059", "!0A060059", CommBadReply},  // wrong checksum
        {"!0A06025A", "!0A0602", CommOk},
        {"!0A06025a", "!0A06025a", CommBadReply},    // lower case is not a checksum
        {"!0A0600", "!0A0600", CommBadReply},        // no checksum at all: "00" is not the sum of "!0A06"
        {"!01683256", "!01683256", CommBadReply},    // a name reply one off: not a name of six characters
        {">+05.00012", ">+05.00012", CommBadReply},  // a data reply has no fixed length to catch it
        {"!", "!", CommBadReply},
        {"", "", CommBadReply},
    };
    open();
    const ScopedChecksum checksum(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        peer.answers.push_back(reply(c.reply));
        EXPECT_EQ(run("$0A2\r"), c.handed_over);
        EXPECT_EQ(Link.CommStatus, c.status);
        check_reply(c.handed_over, 7);
        EXPECT_EQ(Link.CommStatus, c.status == CommOk ? CommOk : CommBadReply);
    }
}

TEST_F(TransactionTest, ModuleAnsweringAt00IsAddressedAs00)
{
    open();
    ModuleRecord& r = module_record(0x23);
    // While answers_at_00 is set, calls still take 0x23, but the command carries 00 and the
    // record's checksum = 1 is ignored.
    r.answers_at_00 = 1;
    r.checksum = 1;
    select_module_checksum(0x23);
    EXPECT_EQ(Link.UseChecksum, 0);  // a module in its initial state sends no checksums
    peer.answers.push_back(reply("!006831"));
    EXPECT_EQ(read_module_name(0x23), 1);
    EXPECT_EQ(peer.commands.at(0), "$00M\r");
    EXPECT_STREQ(r.name, "6831");

    r.answers_at_00 = 0;
    select_module_checksum(0x23);
    EXPECT_EQ(Link.UseChecksum, 1);
    module_record(0x24).checksum = 0;
    select_module_checksum(0x24);
    EXPECT_EQ(Link.UseChecksum, 0);

    // address_digits writes two characters without a terminator, hence the explicit length, and
    // puts CommStatus back to CommOk, so an earlier failure does not carry over.
    char d[2];
    Link.CommStatus = CommNoReply;
    address_digits(0xB7, d);
    EXPECT_EQ(std::string(d, 2), "B7");
    EXPECT_EQ(Link.CommStatus, CommOk);
}

TEST_F(TransactionTest, CheckReplyTestsLengthAndFirstCharacterOnlyAfterSuccess)
{
    struct Case {
        int status_before;
        const char* reply;
        int length;
        int status_after;
    };
    // Only status 0 is judged: a wrong length or a first character other than ! turns it into 3,
    // while status 1 stays 1 even for a good reply.
    const Case cases[] = {
        {0, "!0A", 3, 0}, {0, "!0A", 4, 3}, {0, "?0A", 3, 3}, {0, ">0A", 3, 3}, {1, "?0A", 3, 1}, {1, "!0A", 3, 1},
    };
    for (const Case& c : cases) {
        Link.CommStatus = c.status_before;
        check_reply(c.reply, c.length);
        EXPECT_EQ(Link.CommStatus, c.status_after) << c.reply << " " << c.length;
    }
}

TEST_F(TransactionTest, AnOverlongCommandIsNotFramed)
{
    open();
    const ScopedChecksum checksum(1);
    char buf[kCommandBuffer] = {};
    // 79 characters and the CR make 80, and the checksum would need two more before the CR.
    // transact refuses before a byte reaches the peer.
    std::memset(buf, 'x', 79);
    buf[79] = '\r';
    transact(buf);
    EXPECT_EQ(Link.CommStatus, CommNoReply);
    EXPECT_TRUE(peer.received.empty());

    // Here '$', two address digits, 80 characters and the CR would make 84.
    EXPECT_FALSE(compose_command(buf, '$', 1, std::string(80, 'b')));
    EXPECT_EQ(Link.CommStatus, CommNoReply);
    EXPECT_TRUE(compose_command(buf, '$', 1, "2"));
    EXPECT_STREQ(buf, "$012\r");
}

TEST(HexHelpers, PairsDigitsAndWords)
{
    struct Pair {
        const char* text;
        bool ok;
        int value;
    };
    const Pair pairs[] = {{"00", true, 0},  {"7F", true, 0x7F}, {"FF", true, 0xFF}, {"A0", true, 0xA0},
                          {"a0", false, 0}, {"0f", false, 0},   {"G0", false, 0},   {"0", false, 0},
                          {"", false, 0},   {" 1", false, 0}};
    for (const Pair& p : pairs) {
        std::uint8_t v = 0;
        EXPECT_EQ(hex_pair_value(p.text, v), p.ok) << p.text;
        if (p.ok) {
            EXPECT_EQ(v, p.value) << p.text;
        }
    }
    EXPECT_EQ(hex_digit_value('7'), 7);
    EXPECT_EQ(hex_digit_value('b'), 11);
    EXPECT_EQ(hex_digit_value('F'), 15);
    EXPECT_EQ(hex_digit_value('g'), -1);
    EXPECT_EQ(hex_digit_char(10), 'A');
    EXPECT_EQ(hex_digit_char(3), '3');

    char three[3];
    byte_to_hex(0x5C, three);
    EXPECT_EQ(std::string(three, 3), "5C\r");
    char eight[8];
    hex32_text(0x0001E240u, eight);
    EXPECT_EQ(std::string(eight, 8), "0001E240");
    hex32_text(0xDEADBEEFu, eight);
    EXPECT_EQ(std::string(eight, 8), "DEADBEEF");
}

TEST(HexHelpers, ParseHex32ShiftsInValidPairs)
{
    struct Case {
        const char* text;
        int status_before;
        std::uint32_t value;  // what out holds afterwards (starting from 0x55)
        int status_after;
    };
    const Case cases[] = {
        {"0001E240", 0, 123456, 0},   {"FFFFFFFF", 0, 0xFFFFFFFFu, 0},
        {"00G1E240", 0, 0x00E240, 3},                          // the bad pair is skipped, the others still shifted in
        {"0001e240", 0, 0x0140, 3},   {"0001", 0, 0x0001, 3},  // a short field ends the parse
        {"0001E240", 3, 0x55, 3},                              // an earlier failure: nothing parsed
    };
    for (const Case& c : cases) {
        Link.CommStatus = c.status_before;
        std::uint32_t out = 0x55;
        parse_hex32(c.text, out);
        EXPECT_EQ(out, c.value) << c.text;
        EXPECT_EQ(Link.CommStatus, c.status_after) << c.text;
    }
    Link.CommStatus = CommOk;
}

}  // namespace
