// The INIT-state probe of a base unit at address 00: the exact exchanges, and its bounds.
#include "link_fixture.hpp"

#include <vector>

#include "captured_reports.hpp"
#include "link/base_unit_commands.hpp"
#include "link/init_probe.hpp"
#include "model/program_state.hpp"

using namespace linktest;

namespace {

// No successful probe gives -1 in these fields, so a -1 left after a failure shows that the probe
// did not write to its outputs.
struct Probe {
    int result = -1, address = -1, baud = -1, format = -1, init = -1;
};

class BaseProbeTest : public LinkTest {
protected:
    Probe probe()
    {
        Probe p;
        p.result = base_probe_init_state(p.address, p.baud, p.format, p.init);
        return p;
    }
};

TEST_F(BaseProbeTest, Exchanges)
{
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        std::vector<std::string> sent;
        int result, address, baud, format, init, status;
    };
    const Case cases[] = {
        {"configured elsewhere: in INIT state", {reply("!120600")}, {"$002\r"}, 1, 0x12, 0x06, 0x00, 1, 0},
        {"checksum set: in INIT state", {reply("!000640")}, {"$002\r"}, 1, 0x00, 0x06, 0x40, 1, 0},
        {"really at 00: the checksum change is refused",
         {reply("!000600"), reply("?00")},
         {"$002\r", "%00000640\r"},
         1,
         0x00,
         0x06,
         0x00,
         0,
         0},
        {"at 00 in INIT state: the change is accepted and undone",
         {reply("!000600"), reply("!00"), reply("!00"), reply("!000640")},
         {"$002\r", "%00000640\r", "%00000600\r", "$002\r"},
         1,
         0x00,
         0x06,
         0x00,
         1,
         0},
        {"an odd baud code goes out as 06",
         {reply("!000200"), reply("?00")},
         {"$002\r", "%00000640\r"},
         1,
         0x00,
         0x02,
         0x00,
         0,
         0},
        {"baud code 0A is kept",
         {reply("!000A00"), reply("?00")},
         {"$002\r", "%00000A40\r"},
         1,
         0x00,
         0x0A,
         0x00,
         0,
         0},
        {"the change gets no reply", {reply("!000600"), silence()}, {"$002\r", "%00000640\r"}, 0, -1, -1, -1, -1, 1},
        {"answers only with checksum: not in INIT state",
         {silence(), reply("!05074051")},  // "!050740" sums to 0x51
         {"$002\r", "$002B6\r"},
         1,
         0x05,
         0x07,
         0x40,
         0,
         0},
        {"nothing answers", {silence(), silence()}, {"$002\r", "$002B6\r"}, 0, -1, -1, -1, -1, 1},
        {"a refusal both ways", {reply("?00"), reply("?00")}, {"$002\r", "$002B6\r"}, 0, -1, -1, -1, -1, 3},
        {"an address pair that is not hex", {reply("!0G0600")}, {"$002\r"}, 0, -1, -1, -1, -1, 3},
        {"a first reply too long", {reply("!12060000")}, {"$002\r"}, 0, -1, -1, -1, -1, 3},
        {"a reply cut short", {reply("!00")}, {"$002\r"}, 0, -1, -1, -1, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        open();
        for (const Answer& a : c.answers) peer.answers.push_back(a);
        const CapturedReports reports;
        const Probe p = probe();
        EXPECT_EQ(peer.commands, c.sent);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.address, c.address);
        EXPECT_EQ(p.baud, c.baud);
        EXPECT_EQ(p.format, c.format);
        EXPECT_EQ(p.init, c.init);
        EXPECT_EQ(Link.CommStatus, c.status);
        EXPECT_TRUE(reports.lines.empty());
        EXPECT_EQ(Link.UseChecksum, 0);  // every command had its own flag; the caller's is back
    }
}

// The unit takes the checksum change and then falls silent: the undo is tried a bounded number of
// times, then the probe gives up and says so, once.
TEST_F(BaseProbeTest, UnitSilentAfterTheChangeIsGivenUp)
{
    for (int answered_undos : {0, 1}) {
        SCOPED_TRACE(answered_undos);
        SetUp();
        open();
        const ScopedTimeout probe_wait(30);
        const CapturedReports reports;
        peer.answers.push_back(reply("!000600"));
        peer.answers.push_back(reply("!00"));
        if (answered_undos) peer.answers.push_back(reply("!00"));  // then silent in the re-read
        const Nanos start = clock.now();
        const Probe p = probe();
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(Link.CommStatus, CommNoReply);
        EXPECT_EQ(reports.lines, std::vector<std::string>{kNoAnswerReport});
        EXPECT_EQ(p.init, -1);
        const std::size_t tries = std::size_t(kProbeRepeatTries);
        ASSERT_EQ(peer.commands.size(), 2 + answered_undos + tries);
        for (std::size_t k = 2; k < 2 + tries; ++k)
            EXPECT_EQ(peer.commands[k + answered_undos], answered_undos ? "$002\r" : "%00000600\r");
        // every try waits one time-out and 20 delay units at most: the probe cannot hang
        EXPECT_LT(clock.now() - start,
                  Nanos(tries + 3) *
                      (wait_length() + 20 * (Nanos(Program.LoopsPerTick) / 5 + 1) * platform::kPollNanos + 50 * kMs));
    }
    // the next probe starts afresh
    SetUp();
    open();
    peer.answers.push_back(reply("!120600"));
    const CapturedReports reports;
    EXPECT_EQ(probe().result, 1);
    EXPECT_TRUE(reports.lines.empty());
}

TEST_F(BaseProbeTest, UndoRepeatsUntilTheUnitIsBackFromItsWrite)
{
    open();
    peer.answers.push_back(reply("!000600"));
    peer.answers.push_back(reply("!00"));
    peer.answers.push_back(silence());  // busy writing its EEPROM
    peer.answers.push_back(silence());
    peer.answers.push_back(reply("!00"));
    peer.answers.push_back(reply("?00"));
    peer.answers.push_back(reply("!000600"));
    const Probe p = probe();
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.init, 1);
    const std::vector<std::string> sent = {"$002\r",      "%00000640\r", "%00000600\r", "%00000600\r",
                                           "%00000600\r", "$002\r",      "$002\r"};
    EXPECT_EQ(peer.commands, sent);
    EXPECT_EQ(Link.UseChecksum, 0);
}

}  // namespace
