// --restore given hostile files: edited by hand, received by mail, or no file at all. Each is refused
// with the place and the reason, nothing is sent, and the program never aborts or waits for ever. And
// --backup and --scan --format json with bytes from the line that are not UTF-8.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/backup.hpp"
#include "batch/module_json.hpp"
#include "batch/restore.hpp"
#include "batch/restore_file.hpp"
#include "batch/scan_json.hpp"
#include "default_network.hpp"
#include "model/command_line.hpp"
#include "screen/stream_text.hpp"
#include "screen/tools_fixture.hpp"

namespace {

using Commands = std::vector<std::string>;
using test_files::contents;
// Test cases are made from this text by replacing one piece of it, so they depend on its exact
// spacing and line breaks.
const std::string kBackup = TAVO_TEST_FIXTURES "/default_network_backup.json";

// Reads the bytes unconverted, which the tests with bytes outside ASCII rely on. A missing file
// gives an empty string.
std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the file is complete on return. With
// an empty text it creates a file of size 0, which some tests then stretch with truncate.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The default network's backup with one text replaced (it must be there).
std::string edited(const std::string& from, const std::string& to)
{
    std::string text = read_file(kBackup);
    // Takes the first match only. That is why replacing "range": 5 is expected to show up as
    // modules[0]; a later module needs a longer text to be hit.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string repeated(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A directory of the test's own: several build trees run the suite at the same time.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the unique name over the six X characters, so this has to be an array of
        // its own and not a pointer to a literal.
        char name[] = "/tmp/tavo_restore_XXXXXX";
        path = ::mkdtemp(name);
    }
    // Removes the directory with whatever the test left in it, a FIFO included. The quotes suffice
    // because the path comes from the fixed template above, which has no quote in it.
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

// Text given straight to the parser, without a file. The reason is compared in full, so the place
// named in it counts as much as the words.
struct Hostile {
    const char* what;
    std::string text;
    std::string why;  // exactly
};

TEST(RestoreFile, HostileTextsAreRefusedNamingThePlace)
{
    // The nesting case shows how levels count: the file's object, the module list and the module
    // are 1 to 3, the outer bracket of firmware is 4, and 29 steps further in is level 33, the
    // first one refused. Columns count from 1: in the second line of the bad value case the x is
    // the 14th character.
    const Hostile cases[] = {
        {"a number no double holds", edited("\"range\": 5,", "\"range\": 1e999,"),
         "modules[0].configuration.range: 1e999 is too large a number"},
        {"an alarm limit without a range", edited("\"range\": 14,\n", ""),
         "modules[1].alarm.high_limit: no input range to write it in"},
        {"a scaling flag that is a text", edited("\"scaling\": true", "\"scaling\": \"yes\""),
         "modules[4].display.scaling: not true or false"},
        {"a scaling flag that is a list", edited("\"scaling\": true", "\"scaling\": []"),
         "modules[4].display.scaling: not true or false"},
        {"an alarm limit that is a text", edited("\"high_limit\": 1.0", "\"high_limit\": \"1.0\""),
         "modules[0].alarm.high_limit: not a number"},
        {"an address past 64 bits signed", edited("\"address\": 18,", "\"address\": 18446744073709551615,"),
         "modules[0].address: 18446744073709551615 is outside 0..255"},
        {"a counter block on a 6832",
         edited("\"name\": \"6832\",", "\"name\": \"6832\",\n      \"counter\": {\"input_signal\": 1},"),
         "modules[2].counter: a 6832 has no such block"},
        {"a configuration on a 6844", edited("\"name\": \"6844\",", "\"name\": \"6844\", \"configuration\": null,"),
         "modules[10].configuration: a 6844 has no such block"},
        {"a range on the base unit",
         edited("\"name\": \"7800\",\n      \"init\": false,\n      \"firmware\": "
                "\"A1.0\",\n      \"configuration\": {\n",
                "\"name\": \"7800\",\n      \"init\": false,\n      \"firmware\": "
                "\"A1.0\",\n      \"configuration\": {\n        \"range\": 8,\n"),
         "modules[20].configuration.range: a 7800 has no input range"},
        {"a block no module has", edited("\"firmware\": \"A1.0\",", "\"colour\": \"red\","),
         "modules[0].colour: not a part of a module's backup"},
        {"another program's file", edited("\"program\": \"tavo-util\"", "\"program\": \"other-tool\""),
         "program: not \"tavo-util\" (not a backup of this program)"},
        {"no program", edited("\"program\": \"tavo-util\",\n", ""), "program: missing (not a backup of this program)"},
        {"nested far deeper than a backup",
         edited("\"firmware\": \"A1.0\"", "\"firmware\": " + repeated("[", 40) + repeated("]", 40)),
         "modules[0].firmware" + repeated("[0]", 29) + ": nested deeper than 32 levels"},
        {"an empty file", "\n", "not JSON: the file is empty"},
        // Text that is not JSON is said in words, where it breaks, never in the library's terms.
        {"a text file", "hello\n", "not JSON: line 1, column 1: unexpected 'h'"},
        {"a bad value on the second line", "{\"program\": 1,\n  \"modules\": x}",
         "not JSON: line 2, column 14: unexpected 'x'"},
        {"a byte that is not UTF-8", "{\"program\": \"\xff\"}", "not JSON: line 1, column 14: unexpected '<FF>'"},
        {"a closing brace too many", "{}\n}", "not JSON: line 2, column 1: unexpected '}'"},
        {"a file cut short", "{\"program\": \"tavo-util\",\n \"modules\": [\n",
         "not JSON: the text ends at line 3 before its JSON is complete"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        RestoreFile file;
        std::string why;
        EXPECT_FALSE(parse_restore_file(c.text, file, why));
        EXPECT_EQ(why, c.why);
        // A refused text must leave no modules behind, even when the fault lies deep in the file
        // and earlier modules were in order.
        EXPECT_TRUE(file.modules.empty());
    }
    RestoreFile file;
    std::string why;
    // The counterpart to the cases above: the backup without an edit is accepted, so each refusal
    // of an edited copy comes from its edit.
    EXPECT_TRUE(parse_restore_file(read_file(kBackup), file, why)) << why;
    EXPECT_EQ(file.modules.size(), 24u);
}

// Runs the whole restore mode on a path. Unlike a fixture that changes settings first, it opens no
// line itself, because these tests send nothing outside run_restore_mode.
class RestoreHostileTest : public tools_test::ToolsTest {
protected:
    RestoreHostileTest()
    {
        net = sim::default_network();
        // A plain pointer into net, which has to stay alive as long as the tap may use it.
        tap.net = net.get();
    }
    ~RestoreHostileTest() override
    {
        std::fclose(out);
        std::fclose(err);
    }
    int restore(const std::string& path)
    {
        // Clears the record, so that what a test takes afterwards belongs to this run.
        take_commands();
        std::fclose(out);
        std::fclose(err);
        // Both streams are new for each run, since the tests compare them as a whole and call this
        // in a loop.
        out = std::tmpfile();
        err = std::tmpfile();
        CommandLine cl;
        cl.restore_file = path;
        cl.yes = true;
        return run_restore_mode(cl, stdin, out, err);
    }

    TempDir dir;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
};

// err is the complete output, prefix and newline included. A path that cannot be read says "cannot
// read"; a file that was reached but not accepted says "refused, nothing sent".
struct Refused {
    const char* what;
    std::string path;
    std::string err;  // exactly
};

TEST_F(RestoreHostileTest, RefusedFilesSendNothingAndExitTwo)
{
    const std::string huge = dir.path + "/huge.json";
    write_file(huge, "");
    // Stretches the empty file to one byte over the bound without writing 16 MiB of data.
    ASSERT_EQ(::truncate(huge.c_str(), off_t(kLargestRestoreFile) + 1), 0);
    const std::string big = dir.path + "/big.json";
    write_file(big, edited("\"range\": 5,", "\"range\": 1e999,"));
    const std::string counter = dir.path + "/counter.json";
    write_file(counter,
               edited("\"name\": \"6832\",", "\"name\": \"6832\",\n      \"counter\": {\"input_signal\": 1},"));
    // /dev/zero never comes to an end, so it has to be turned away for what it is and not by
    // reading up to the bound. The last two cases repeat faults of the parser test to check that
    // its reason reaches the user with the path in front.
    const Refused cases[] = {
        {"a directory", dir.path, "tavo-util: cannot read '" + dir.path + "': it is a directory, not a backup file\n"},
        {"a device", "/dev/zero", "tavo-util: cannot read '/dev/zero': it is a device, not a backup file\n"},
        {"no file", dir.path + "/none.json",
         "tavo-util: cannot read '" + dir.path + "/none.json': No such file or directory\n"},
        {"over the bound", huge,
         "tavo-util: '" + huge + "' refused, nothing sent: larger than 16 MiB, which no backup is\n"},
        {"a number no double holds", big,
         "tavo-util: '" + big +
             "' refused, nothing sent: modules[0].configuration.range: 1e999 is too large a number\n"},
        {"a block of another family", counter,
         "tavo-util: '" + counter + "' refused, nothing sent: modules[2].counter: a 6832 has no such block\n"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        // A file that cannot be used at all gives 2; a module that refuses its part during a run
        // gives 1, as the logger test below expects.
        EXPECT_EQ(restore(c.path), 2);
        EXPECT_EQ(contents(err), c.err);
        EXPECT_EQ(contents(out), "");
        // Compared with the complete list, so a single reading command would fail the case too.
        EXPECT_EQ(take_commands(), Commands{});  // refused before the search
    }
}

// The 6838 at 38H has no logger memory: the logger's commands would go to a module without one.
TEST_F(RestoreHostileTest, LoggerBlockForAModuleWithoutTheMemoryIsRefused)
{
    const std::string file = dir.path + "/logger.json";
    // The address 58 that follows is part of the text so that the block goes into the module
    // before it, the one at address 56 (38H).
    write_file(file, edited("\"channel_enable\": 255\n    },\n    {\n      \"address\": 58,",
                            "\"channel_enable\": 255,\n      \"logger\": {\"interval\": 2}\n    },\n    {\n"
                            "      \"address\": 58,"));
    // Whether a module has the memory is known only after asking it, so the run starts and ends
    // with 1 for the failed module.
    EXPECT_EQ(restore(file), 1);
    const std::string text = contents(out);
    EXPECT_NE(text.find(" 56(38H) 6838: refused: the module has no data logger, the file's has one; nothing written\n"),
              std::string::npos)
        << text;
    // The refusal is looked for twice: in the line that reports it, and here in the line that
    // gives the module's outcome.
    EXPECT_NE(text.find(" 56(38H) 6838: failed (refused: the module has no data logger, the file's has one; "
                        "nothing written)\n"),
              std::string::npos)
        << text;
    // rfind from position 0 matches only at the start. No command beginning "@38C" is allowed,
    // whether it would read the logger or set it.
    for (const std::string& c : take_commands()) EXPECT_NE(c.rfind("@38C", 0), 0u) << c;
}

// A FIFO: its writer may come late or never, and may send more than any backup.
class FifoTest : public ::testing::Test {
protected:
    // The path is ready here because members are initialised before the body runs. EXPECT is used
    // since an ASSERT cannot return from a constructor.
    FifoTest() { EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0); }
    ~FifoTest() override
    {
        // A thread still joinable when it is destroyed ends the program. The test that starts no
        // writer has nothing to join, hence the question. The directory is removed only after
        // this, with the other members.
        if (writer.joinable()) writer.join();
    }
    // A writer that opens the FIFO after `delay` and writes `bytes` of `text` over and over.
    void write_later(std::chrono::milliseconds delay, std::string text, std::size_t bytes)
    {
        // The text is captured by value, because the thread goes on after this function and its
        // parameters are gone.
        writer = std::thread([this, delay, text, bytes] {
            // The reader stops early on a large file: the write fails, and must not end the test.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            // Blocks the signal in this thread alone. The failed write then returns an error,
            // which ends the loop below.
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            std::this_thread::sleep_for(delay);
            // Opening for writing waits until a reader has the FIFO open.
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            if (fd < 0) return;
            for (std::size_t sent = 0; sent < bytes;) {
                // Each pass starts again at the beginning of text, and min() cuts the last one so
                // that the total is exactly bytes. When bytes is the size of the text, one full
                // write carries it all.
                const ssize_t n = ::write(fd, text.data(), std::min(text.size(), bytes - sent));
                if (n <= 0) break;
                sent += std::size_t(n);
            }
            ::close(fd);
        });
    }

    // The order matters: fifo is built from dir.path, and dir, declared first, is destroyed last.
    TempDir dir;
    std::string fifo = dir.path + "/fifo";
    std::thread writer;
};

TEST_F(FifoTest, LateWriterIsWaitedFor)
{
    const std::string backup = read_file(kBackup);
    // 300 ms is longer than one 100 ms look of the reader, so it has to come round more than once
    // before there is a writer.
    write_later(std::chrono::milliseconds(300), backup, backup.size());
    std::string text, why;
    EXPECT_EQ(read_restore_text(fifo, text, why, [] { return false; }), RestoreRead::ok) << why;
    EXPECT_EQ(text, backup);
}

TEST_F(FifoTest, MoreThanAnyBackupIsRefusedAtTheBound)
{
    // Offers 1 MiB more than the bound in pieces of 64 KiB, so the reader has to stop because of
    // the amount and not because the writer has finished.
    write_later(std::chrono::milliseconds(0), std::string(65536, ' '), kLargestRestoreFile + (1 << 20));
    std::string text, why;
    EXPECT_EQ(read_restore_text(fifo, text, why, [] { return false; }), RestoreRead::refused);
    EXPECT_EQ(why, "larger than 16 MiB, which no backup is");
    // What was read before the bound was passed is not handed to the caller.
    EXPECT_EQ(text, "");
}

TEST_F(FifoTest, StopEndsTheWaitForAWriterThatNeverComes)
{
    int looks = 0;
    const auto start = std::chrono::steady_clock::now();
    std::string text, why;
    // No writer is started, so only the callback can end the wait. It says stop on its fifth call,
    // and the result is unreadable, not refused, since no text was ever judged.
    EXPECT_EQ(read_restore_text(fifo, text, why, [&looks] { return ++looks == 5; }), RestoreRead::unreadable);
    EXPECT_EQ(why, "stopped while waiting for the file's text");
    // Exactly five: the reader asks on every round and does not ask again once it was told to
    // stop.
    EXPECT_EQ(looks, 5);
    // Four looks of 100 ms each; the bound is wide.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(RestoreFileRead, ARegularFileUpToTheBoundIsRead)
{
    TempDir dir;
    const std::string path = dir.path + "/bound.json";
    write_file(path, "");
    // Exactly the bound, one byte less than the file refused above: the bound itself still belongs
    // to what is accepted.
    ASSERT_EQ(::truncate(path.c_str(), off_t(kLargestRestoreFile)), 0);
    std::string text, why;
    // The stop function is empty here; reading a regular file has to work without one.
    EXPECT_EQ(read_restore_text(path, text, why, {}), RestoreRead::ok) << why;
    EXPECT_EQ(text.size(), kLargestRestoreFile);
}

TEST(JsonText, BytesThatAreNotUtf8BecomeTheCharacterOfTheirNumber)
{
    // A byte outside valid UTF-8 becomes the character with its number: FFH is U+00FF, written C3
    // BF. In a broken sequence each byte is turned on its own, so C0 AF gives two characters. Some
    // literals are split because a C right after \xB0 would be read as another hex digit, and the
    // last case gives its length because a zero byte would end the text.
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"A1.0", "A1.0"},
        {"\xC2\xB0"
         "C",
         "\xC2\xB0"
         "C"},                         // UTF-8 stays as it is
        {"6832\xFF", "6832\xC3\xBF"},  // U+00FF
        {"\xF8"
         "C",
         "\xC3\xB8"
         "C"},                                                     // a lone byte of code page 437
        {"\xC3", "\xC3\x83"},                                      // a sequence cut short
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                          // an overlong form
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},              // a surrogate
        {std::string("\x01\x00", 2), std::string("\x01\x00", 2)},  // control bytes: the library escapes them
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_text(c.bytes), c.text) << c.bytes;
        // The library throws when it has to write a string that is not valid UTF-8, so this proves
        // the result usable in a file as well as equal to the table.
        EXPECT_NO_THROW(nlohmann::json(json_text(c.bytes)).dump());
    }
}

class OutsideTextTest : public tools_test::ToolsTest {
protected:
    // Runs before the members are destroyed, so the file goes first and its directory after it.
    ~OutsideTextTest() override { std::remove(path.c_str()); }
    TempDir dir;
    std::string path = dir.path + "/backup.json";
};

TEST_F(OutsideTextTest, NameAndFirmwareWithByteFFGoIntoBackupAndScanJson)
{
    // One module whose name and firmware both contain the byte FFH. The literal is split after the
    // second one because the 1 that follows would be taken as a hex digit.
    use_network(
        "model=6832 address=0x0A range=0x08 name=6832\xFF firmware=A\xFF"
        "1.0\n");
    CommandLine cl;
    cl.backup_file = path;
    // The search need go no further than just past the module, which is at 0AH, that is 10.
    cl.highest = 12;
    std::FILE* err = std::tmpfile();
    ASSERT_EQ(run_backup_mode(cl, err, "2000-01-01T00:00:00Z"), 0) << contents(err);
    const std::string backup = read_file(path);
    // Both texts must hold C3 BF where the module sent FFH, and the firmware keeps the "1.0"
    // behind it.
    EXPECT_NE(backup.find("\"name\": \"6832\xC3\xBF\",\n      \"init\": false,\n      \"firmware\": \"A\xC3\xBF"
                          "1.0\",\n"),
              std::string::npos)
        << backup;
    // The file restores: its name is the module's model.
    RestoreFile file;
    std::string why;
    EXPECT_TRUE(parse_restore_file(backup, file, why)) << why;

    std::FILE* out = std::tmpfile();
    // No search is started here: the output comes from what the backup run above found, so that
    // run has to come first.
    EXPECT_TRUE(write_scan_json(out, 9600));
    const std::string json = contents(out);
    EXPECT_NE(json.find("\"name\": \"6832\xC3\xBF\",\n"), std::string::npos) << json;
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
