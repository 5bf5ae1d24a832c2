// The --trace file: byte lines, one readable line per command and reply, RTS, open and close.
#include "link_fixture.hpp"

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "platform/printable.hpp"
#include "unit/temp_dir.hpp"

using namespace linktest;

namespace {

// Fixture for the trace tests: each test gets its own directory and file name, and reads the file
// back only after the trace is stopped.
class TraceTest : public LinkTest {
protected:
    // Must stay declared before path: members are initialised in declaration order, and path is
    // built by calling dir.file().
    test_files::ScopedTempDir dir{"trace"};
    std::string path = dir.file("line.trace");
    // Ends the trace before reading, so nothing the line does after this call reaches the file.
    // Call it once, when the conversation is over.
    std::string read_trace()
    {
        platform::set_trace_file("");  // closes it
        std::ifstream f(path);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

TEST_F(TraceTest, RecordsTheWholeConversation)
{
    ASSERT_TRUE(platform::set_trace_file(path));
    Link.ComPaths[0] = "sim";
    ASSERT_EQ(open_line_8n1(0, 9600), 1);
    const ScopedChecksum checksum(1);
    // The literal is split because a hex escape takes as many digits as follow it: written in one
    // piece, \x01 would swallow the 0600. The count of 10 is 6 + 4 characters.
    peer.answers.push_back(
        reply(std::string("!0A08\x01"
                          "0600",
                          10)));
    run("$0A2\r");
    clock.advance(50 * kMs);
    run("$0AM\r");  // nobody answers
    close_line();
    const std::string t = read_trace();

    // Other lines may stand between these; only their order is tested. The C7 after $0A2 is the
    // checksum: 24 + 30 + 41 + 32 hex. The reply's last two characters, 00, are not its checksum,
    // yet the RX line shows it whole.
    const char* expected_in_order[] = {
        "trace started",
        "open COM1 (sim): simulated line at 9600 baud, 8N1",
        "RTS on",
        "> AA",
        "< timed out",
        "> 24 '$'",
        "> 0D",
        "TX $0A2C7<0D>",
        "RTS off",
        "< 21 '!'",
        "RX !0A08<01>0600<0D>",
        "TX $0AME2<0D>",
        "< timed out",
        "close COM1",
    };
    std::size_t at = 0;
    for (const char* e : expected_in_order) {
        const auto found = t.find(e, at);
        ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << e << "\n" << t;
        at = found;
    }
    // every line carries its time in microseconds
    EXPECT_NE(t.find("[      "), std::string::npos);
}

TEST_F(TraceTest, SaysWhyAnOpenFailed)
{
    ASSERT_TRUE(platform::set_trace_file(path));
    // The opener returns no port and gives its reason through why; the trace line must carry the
    // path and that text. Port index 1 is written as COM2.
    platform::set_port_opener([](const std::string&, long, std::string& why) {
        why = "busy: locked by another program";
        return std::unique_ptr<platform::SerialPort>{};
    });
    Link.ComPaths[1] = "/dev/ttyUSB7";
    EXPECT_EQ(open_line_8n1(1, 9600), 0);
    EXPECT_NE(read_trace().find("open COM2 failed: /dev/ttyUSB7: busy: locked by another program"), std::string::npos);
}

TEST(Printable, EscapesEverythingButPrintableAscii)
{
    EXPECT_EQ(platform::printable("!0A\r"), "!0A<0D>");
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // two characters. A literal < is escaped too, so it cannot be mistaken for the start of an
    // escape.
    EXPECT_EQ(platform::printable(std::string("\x13\x11\0\xF8<x", 6)), "<13><11><00><F8><3C>x");
}

TEST_F(TraceTest, NoTraceWithoutAFile)
{
    EXPECT_FALSE(platform::tracing());
    open();
    platform::trace_event("nothing happens");
    EXPECT_FALSE(platform::set_trace_file("/nonexistent-dir/x.trace"));
    EXPECT_FALSE(platform::tracing());
}

}  // namespace

namespace {

// A trace that cannot be written is known: at the start, or from the first line that did not go out.
TEST_F(TraceTest, WriteFailuresAreKept)
{
    // Opening /dev/full works and writing to it fails, so a false return here shows that the start
    // already tests a write.
    EXPECT_FALSE(platform::set_trace_file("/dev/full"));
    EXPECT_EQ(platform::trace_error(), "No space left on device");
    EXPECT_FALSE(platform::tracing());
    EXPECT_FALSE(platform::set_trace_file(dir.file("no/such/dir.trace")));
    EXPECT_EQ(platform::trace_error(), "No such file or directory");

    // A disk that fills up later: a file size limit the first line fits under.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with EFBIG, the "File too large" expected below.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; keeping the hard limit lets the saved value be restored
    // without privileges.
    const rlimit small{100, saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    // Results are kept in variables and tested once the limit and the signal handler are back, so
    // an assertion cannot leave either changed or write its message under the limit.
    const bool started = platform::set_trace_file(path);
    const std::string at_start = platform::trace_error();
    Link.ComPaths[0] = "sim";
    open_line_8n1(0, 9600);
    run("$0A2\r");
    close_line();
    const std::string later = platform::trace_error();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_TRUE(started);
    EXPECT_EQ(at_start, "");
    EXPECT_EQ(later, "File too large");
    platform::set_trace_file("");
    EXPECT_EQ(platform::trace_error(), "");  // a new trace starts clean
}

}  // namespace
