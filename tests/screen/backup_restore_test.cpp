// --backup and --restore against the simulated network on the virtual clock: the default network's
// file, the commands a restore puts on the wire, and what it refuses before sending anything.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/backup.hpp"
#include "batch/restore.hpp"
#include "default_network.hpp"
#include "model/command_line.hpp"
#include "screen/stream_text.hpp"
#include "screen/tools_fixture.hpp"
#include "unit/temp_dir.hpp"

namespace {

using Commands = std::vector<std::string>;
// A fixed time stamp handed to the backup, so its file can be compared byte for byte with the
// stored one.
constexpr const char* kTime = "2000-01-01T00:00:00Z";

// Binary mode keeps the line ends as they are on disk, which the comparison with the stored file
// relies on. A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed before anything reads it back.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

using test_files::contents;

// Changes the first occurrence and nothing else; text without a match comes back as it was. A
// pattern that occurs in several modules' entries therefore edits the first module of the file.
std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    const auto at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// The commands that change a module: configuration, alarm mode and limits, channel enables.
bool changes_module(const std::string& c)
{
    if (c.empty()) return false;
    if (c[0] == '%') return true;
    // Skips the lead character and the two address digits: "@0AHI+07.000" gives "HI". A command
    // shorter than five characters gives an empty op, which matches nothing.
    const std::string op = c.size() >= 5 ? c.substr(3, 2) : "";
    if (c[0] == '@') return op == "EA" || op == "DA" || op == "HI" || op == "LO";
    return c[0] == '$' && c.size() > 3 && c[3] == '5';
}

// Keeps the order of sending, so the expected lists below check the sequence of the writes as well
// as their content.
Commands changes(const Commands& all)
{
    Commands out;
    for (const auto& c : all)
        if (changes_module(c)) out.push_back(c);
    return out;
}

// The 6831 at 12H is in INIT* state. The tests expect it first in the file and in the reports,
// although it stands last here, and expect its commands to go to address 00.
constexpr const char* kSaved =
    "model=6832 address=0x0A range=0x08 alarm=momentary high=7 low=-2\n"
    "model=6837 address=0x37 range=0x08 mask=0x0F\n"
    "model=6831 address=0x12 range=0x05 init=on\n";
// The same network with a few settings changed since the backup.
constexpr const char* kChanged =
    "model=6832 address=0x0A range=0x09 alarm=momentary high=9 low=-2\n"
    "model=6837 address=0x37 range=0x08 mask=0x03\n"
    "model=6831 address=0x12 range=0x03 init=on\n";

// Holds the streams and the backup file shared by the save and restore steps. path is built from
// dir, so dir has to be declared before it. The destructor closes whatever out, err and answer
// point to at the end; a test that wants an empty stream closes the old one and assigns a new one,
// which keeps that closing valid.
class BackupRestoreTest : public tools_test::ToolsTest {
protected:
    BackupRestoreTest()
    {
        cl.backup_file = path;
        answer = std::tmpfile();
    }
    ~BackupRestoreTest() override
    {
        std::fclose(out);
        std::fclose(err);
        std::fclose(answer);
    }

    // A backup of the network text written to `path`.
    void save(const std::string& network)
    {
        // Replaces the simulated network, backs it up to path and then drains the recorded
        // commands, so that later checks see the restore's traffic alone.
        use_network(network);
        ASSERT_EQ(run_backup_mode(cl, err, kTime), 0) << contents(err);
        take_commands();
    }
    // Restores the file at path onto a newly built network, so nothing written by an earlier run
    // carries over. cl is copied and its backup_file cleared, leaving the fixture's own command
    // line ready for another save. The result is the exit status: in these tests 0 means the
    // network matches the file, 1 that something still differs or is missing, and 2 that the file
    // was rejected.
    int restore(const std::string& network, bool dry_run, bool yes)
    {
        use_network(network);
        take_commands();
        CommandLine r = cl;
        r.backup_file.clear();
        r.restore_file = path;
        r.dry_run = dry_run;
        r.yes = yes;
        return run_restore_mode(r, answer, out, err);
    }

    CommandLine cl;
    test_files::ScopedTempDir dir{"backup"};
    std::string path = dir.file("plant.json");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::FILE* answer = nullptr;
};

TEST_F(BackupRestoreTest, DefaultNetworkMatchesItsFile)
{
    // The network is put in place directly here, not through use_network, so the tap has to be
    // pointed at the new object before the backup runs.
    net = sim::default_network();
    tap.net = net.get();
    ASSERT_EQ(run_backup_mode(cl, err, kTime), 0);
    EXPECT_EQ(read_file(path), read_file(TAVO_TEST_FIXTURES "/default_network_backup.json"));
    EXPECT_EQ(contents(err), "tavo-util: 24 modules saved to '" + path + "'\n");
}

TEST_F(BackupRestoreTest, RestoreWritesOnlyWhatDiffersAndReadsItBack)
{
    save(kSaved);
    // The restore reads its answer from this stream at the current position, so the stream is
    // rewound after the line is written.
    std::fputs("y\n", answer);
    std::rewind(answer);
    EXPECT_EQ(restore(kChanged, false, false), 0) << contents(err);
    // In "%0012050600" the module addressed at 00 gets address 12, range 05, rate code 06 and
    // format 00. The 6832 gets no LO command because its low limit is -2 in both networks, and
    // "$3750F" sets mask 0F, the 15 of the report.
    EXPECT_EQ(changes(take_commands()),
              (Commands{"%0012050600", "@00HI+1.0000", "@00LO-1.5000", "%0A0A080600", "@0AHI+07.000", "$3750F"}));
    EXPECT_EQ(contents(out),
              " 18(12H) 6831: configuration.range 3 -> 5\n"
              // The simulated module's limits moved with its range.
              " 18(12H) 6831: alarm.high_limit 200.0 -> 1.0\n"
              " 18(12H) 6831: alarm.low_limit -300.0 -> -1.5\n"
              " 10(0AH) 6832: configuration.range 9 -> 8\n"
              " 10(0AH) 6832: alarm.high_limit 9.0 -> 7.0\n"
              " 55(37H) 6837: channel_enable 3 -> 15\n"
              "Write the differences to the modules (y/N)? \n"
              " 18(12H) 6831: restored\n"
              " 10(0AH) 6832: restored\n"
              " 55(37H) 6837: restored\n");
    // The modules hold the file's settings now: a comparison finds nothing.
    std::fclose(out);
    out = std::tmpfile();
    // run_restore_mode is called directly because restore() would build the network again and lose
    // what has just been written. Status 0 from a dry run means no difference was found.
    CommandLine again = cl;
    again.backup_file.clear();
    again.restore_file = path;
    again.dry_run = true;
    EXPECT_EQ(run_restore_mode(again, answer, out, err), 0);
    EXPECT_EQ(changes(take_commands()), Commands{});
}

TEST_F(BackupRestoreTest, DryRunAndADeclinedQuestionWriteNothing)
{
    save(kSaved);
    // A dry run reports through its status: 1 while the network differs from the file, 0 when it
    // matches.
    EXPECT_EQ(restore(kChanged, true, false), 1);
    EXPECT_EQ(changes(take_commands()), Commands{});
    EXPECT_EQ(restore(kSaved, true, false), 0);
    // The run with neither dry_run nor yes has to ask, and "n" must leave the modules as they are
    // with status 1.
    std::fputs("n\n", answer);
    std::rewind(answer);
    EXPECT_EQ(restore(kChanged, false, false), 1);
    EXPECT_EQ(changes(take_commands()), Commands{});
    // out has collected the text of three restores by now, so the test looks for the question and
    // its outcome inside it rather than comparing the whole.
    EXPECT_NE(contents(out).find("(y/N)? \nnothing written\n"), std::string::npos);
}

// A module of the file that is not on the network is named with the file's model, not "?".
TEST_F(BackupRestoreTest, MissingModuleIsNamedWithTheFilesModel)
{
    save(kSaved);
    // The pattern has to equal the first line of kSaved exactly, because replaced returns the text
    // unchanged when it finds no match and the 6832 would then still be on the network.
    const std::string without_6832 =
        replaced(kSaved, "model=6832 address=0x0A range=0x08 alarm=momentary high=7 low=-2\n", "");
    // With yes set no question appears in the output. The status is 1 although the two modules
    // found need no change, because the third could not be brought to the file's settings.
    EXPECT_EQ(restore(without_6832, false, true), 1);
    EXPECT_EQ(contents(out),
              " 18(12H) 6831: nothing differs\n"
              " 10(0AH) 6832: not found on the network\n"
              " 55(37H) 6837: nothing differs\n"
              " 18(12H) 6831: unchanged\n"
              " 10(0AH) 6832: failed (not found on the network)\n"
              " 55(37H) 6837: unchanged\n");
    EXPECT_EQ(changes(take_commands()), Commands{});
}

// A stop while writing (Ctrl-C, SIGTERM) ends after the module being written: the others keep what
// they hold, are named, and the status says the network still differs.
TEST_F(BackupRestoreTest, StopWhileWritingNamesTheModulesNotWritten)
{
    struct Case {
        const char* what;
        // How many times the stop check answers false before it starts to answer true.
        int modules_before_stop;
        Commands written;
        const char* out_tail;
        const char* err;
        int status;
    };
    const Case cases[] = {
        {"after the first",
         1,
         {"%0012050600", "@00HI+1.0000", "@00LO-1.5000"},
         " 18(12H) 6831: restored\n",
         "tavo-util: stopped; not written: 10(0AH) 6832, 55(37H) 6837\n",
         1},
        {"after the second",
         2,
         {"%0012050600", "@00HI+1.0000", "@00LO-1.5000", "%0A0A080600", "@0AHI+07.000"},
         " 18(12H) 6831: restored\n 10(0AH) 6832: restored\n",
         "tavo-util: stopped; not written: 55(37H) 6837\n",
         1},
        // Nothing was left to write: no partial restore.
        {"after the last",
         3,
         {"%0012050600", "@00HI+1.0000", "@00LO-1.5000", "%0A0A080600", "@0AHI+07.000", "$3750F"},
         " 18(12H) 6831: restored\n 10(0AH) 6832: restored\n 55(37H) 6837: restored\n",
         "",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The save comes before the streams are renewed and before kChanged is put on the network,
        // so each case starts from the same file, the same differences and empty output.
        save(kSaved);
        std::fclose(out);
        std::fclose(err);
        out = std::tmpfile();
        err = std::tmpfile();
        use_network(kChanged);
        take_commands();
        CommandLine r = cl;
        r.backup_file.clear();
        r.restore_file = path;
        r.yes = true;
        int asked = 0;
        // The check counts its own calls. With modules_before_stop at 1, call 0 gives false and
        // 12H is written, then call 1 gives true and the other two are named as not written. With
        // 3, all three modules pass. The expected lists therefore depend on one question per
        // module, asked before it is written.
        const StopCheck stop = [&] { return asked++ >= c.modules_before_stop; };
        EXPECT_EQ(run_restore_mode(r, answer, out, err, stop), c.status);
        EXPECT_EQ(changes(take_commands()), c.written);
        const std::string text = contents(out);
        // Guards the subtraction below: with less output than the tail, the unsigned difference
        // would wrap and substr would throw.
        ASSERT_GE(text.size(), std::strlen(c.out_tail));
        // Only the end is compared, since the list of differences comes before the lines about the
        // writing.
        EXPECT_EQ(text.substr(text.size() - std::strlen(c.out_tail)), c.out_tail) << text;
        EXPECT_EQ(contents(err), c.err);
    }
}

TEST_F(BackupRestoreTest, LineRateGoesOnlyToAModuleInItsInitState)
{
    // A module in its INIT* state takes the file's rate with its range in one configuration command.
    // Any other keeps its own rate: the range is written at it, the rate skipped with its reason.
    struct Case {
        const char* what;
        int address;
        const char* saved;
        const char* now;
        const char* file_baud;  // the file's rate put in place of the saved one; null: as saved
        int status;
        Commands written;
        const char* report;
    };
    // The saved networks give no rate and the file then holds code 6, while 38400 is code 8 and
    // 1200 is code 3. In the second case one command, "%0012050600", settles both range and rate.
    // The last two cases name the limits on both sides, so a range change does not add limit
    // differences to the report.
    const Case cases[] = {
        {"INIT*, the rate alone",
         0x12,
         "model=6831 address=0x12 range=0x05 init=on\n",
         "model=6831 address=0x12 range=0x05 init=on baud=38400\n",
         nullptr,
         0,
         {"%0012050600"},
         " 18(12H) 6831: configuration.baud 8 -> 6\n 18(12H) 6831: restored\n"},
        {"INIT*, range and rate",
         0x12,
         "model=6831 address=0x12 range=0x05 init=on high=1 low=-1\n",
         "model=6831 address=0x12 range=0x03 init=on baud=1200 high=1 low=-1\n",
         nullptr,
         0,
         {"%0012050600"},
         " 18(12H) 6831: configuration.range 3 -> 5\n 18(12H) 6831: configuration.baud 3 -> 6\n"
         " 18(12H) 6831: restored\n"},
        {"not INIT*, range and rate",
         0x0A,
         "model=6832 address=0x0A range=0x08 high=4 low=-4\n",
         "model=6832 address=0x0A range=0x09 high=4 low=-4\n",
         "\"baud\": 7",
         1,
         {"%0A0A080600"},
         " 10(0AH) 6832: configuration.range 9 -> 8\n"
         " 10(0AH) 6832: configuration.baud 6 -> 7 (skipped: the line rate and checksum are written only to a module "
         "in INIT* state)\n"
         " 10(0AH) 6832: failed, still differs: configuration.baud\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save(c.saved);
        // Each file here holds a single module, so the first match is its rate. With the file at 7
        // and the module at 6, the expected "%0A0A080600" carries the module's own 06, and the
        // rate left over makes the status 1.
        if (c.file_baud) write_file(path, replaced(read_file(path), "\"baud\": 6", c.file_baud));
        std::fclose(out);
        // Renewed after the save, as the report is compared whole and must not contain the
        // previous case's lines.
        out = std::tmpfile();
        EXPECT_EQ(restore(c.now, false, true), c.status) << contents(err);
        EXPECT_EQ(changes(take_commands()), c.written);
        EXPECT_EQ(contents(out), c.report);
        EXPECT_EQ(module_at(c.address).baud_code, 6);  // the file's, or the module's own that it kept
    }
}

// Each case edits the saved file; the module gets nothing and the run says why.
struct Refusal {
    const char* what;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    std::string (*edit)(std::string);
    int status;
    const char* message;  // in out (status 1) or err (status 2)
};

// The two kinds of refusal differ in when they happen. The first two edits leave a readable file
// whose content does not suit the module found, which shows after the search and gives status 1.
// The other three make the file itself unacceptable and give status 2.
const Refusal kRefusals[] = {
    {"another model", [](std::string s) { return replaced(s, "\"name\": \"6832\"", "\"name\": \"6831\""); }, 1,
     " 10(0AH) 6832: refused: the module is a 6832, the file's is a 6831; nothing written\n"},
    {"a rate without INIT*",
     [](std::string s) {
         // The pattern runs on into the alarm mode to reach the 6832, the module saved with
         // momentary alarm. A bare "baud": 6 would match the first entry, the module in INIT*
         // state, which may take a new rate; the last case of the table edits that entry.
         return replaced(
             s, "\"baud\": 6,\n        \"format\": 0\n      },\n      \"alarm\": {\n        \"mode\": \"momentary\"",
             "\"baud\": 7,\n        \"format\": 0\n      },\n      \"alarm\": {\n        \"mode\": \"momentary\"");
     },
     1,
     " 10(0AH) 6832: configuration.baud 6 -> 7 (skipped: the line rate and checksum are written only to a module in "
     "INIT* state)\n"},
    {"a broken file", [](std::string s) { return s.substr(0, s.size() / 2); }, 2, "refused, nothing sent: not JSON: "},
    {"a limit out of range", [](std::string s) { return replaced(s, "\"high_limit\": 7.0", "\"high_limit\": 123.0"); },
     2, "refused, nothing sent: modules[1].alarm.high_limit: 123.0 does not fit the limit field of range 8\n"},
    {"a rate out of range", [](std::string s) { return replaced(s, "\"baud\": 6", "\"baud\": 11"); }, 2,
     "refused, nothing sent: modules[0].configuration.baud: 11 is outside 3..10\n"},
};

TEST_F(BackupRestoreTest, RefusalsSendNothing)
{
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.what);
        save(kSaved);
        // The file was saved again just before, so each edit works on an intact copy and not on
        // the previous case's result.
        write_file(path, r.edit(read_file(path)));
        std::fclose(out);
        std::fclose(err);
        out = std::tmpfile();
        err = std::tmpfile();
        // The network is the one that was saved, so the edit is the sole source of any difference.
        EXPECT_EQ(restore(kSaved, false, true), r.status);
        const Commands sent = take_commands();
        // With status 1 the search and the reading of settings may have sent commands, so the
        // check is limited to those that change a module.
        EXPECT_EQ(changes(sent), Commands{});
        const std::string text = contents(r.status == 2 ? err : out);
        // A search within the text is used because the "not JSON" message goes on with details the
        // table does not list.
        EXPECT_NE(text.find(r.message), std::string::npos) << text;
        if (r.status == 2) {
            EXPECT_EQ(sent, Commands{});  // refused before the search
        }
    }
}

}  // namespace
