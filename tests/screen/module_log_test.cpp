// The module log: its lines from the module table, the file with its name editor, and the printed
// job through a stand-in queue (the real queue has its own test).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <source_location>
#include <sstream>
#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "network/link_settings.hpp"
#include "platform/printer.hpp"
#include "screen/screen_fixture.hpp"
#include "tools/module_log.hpp"
#include "unit/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using screen_test::ScreenTest;

// The rules are 75 dashes, one less than the 76 characters of a module line, so the two widths are
// not interchangeable.
const std::string kRule(75, '-');
// Blanks for the alarm, high and low columns together, ten characters each, for a module whose log
// line leaves all three empty.
const std::string k30(30, ' ');

// Builds a record from the name alone where it can: the model code is looked up from it, and
// snprintf cuts a name that is too long for the field and still ends it with a zero. Fields not
// set here keep the defaults of ModuleRecord, so a test sets the alarm and scaling fields it needs
// afterwards.
ModuleRecord record(const char* name, int range, int format = 0)
{
    ModuleRecord r;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.model_code = std::int16_t(model_code_of(name));
    r.range_code = std::int16_t(range);
    r.data_format = std::int16_t(format);
    r.present = 1;
    return r;
}

// A small network as the search leaves it, in list order, and its log lines.
struct SmallNetwork {
    // Kept in the order of the list pages, so entry i is the line for list_address(i).
    std::vector<std::string> module_lines;

    // The link settings are reset as well, because the head of the log prints the port and rate;
    // file_text() and printed_text() count on COM1 and 9600.
    SmallNetwork()
    {
        clear_module_table();
        reset_link_settings();
        int n = 0;
        // Stores the record under its address, then enters the address at the next list position:
        // position n goes to page n / kListPageSize, row n % kListPageSize. Record, list entry and
        // expected line are added together so that they cannot drift apart.
        auto add = [&](int address, const ModuleRecord& r, const std::string& line) {
            module_record(address) = r;
            Program.list_pages[std::size_t(n / kListPageSize)][std::size_t(n % kListPageSize)] = std::int16_t(address);
            ++n;
            module_lines.push_back(line);
        };
        // The one record with answers_at_00 set, and the one line expected to start with an
        // asterisk. Its unit is split into two literals because a hex escape takes every hex digit
        // that follows, so the C would otherwise become part of the escape.
        ModuleRecord tc = record("6831", 0x0E);
        tc.answers_at_00 = 1, tc.alarm_enabled = 1, tc.alarm_latch = 1, tc.high_alarm = 120.5f, tc.low_alarm = -10;
        // Columns: flag and address, name (10), unit (16), alarm (21), high (31), low (41), remark (51).
        add(0x12, tc,
            "* 18(12H) "
            "6831  "
            "\xF8"
            "C   "
            "Latch     "
            "120.50    "
            "-10.00    "
            "T/C Type J          "
            "     ");
        // Format 3 puts the byte EA in the unit column of this 6833, while the 6834D below has the
        // same format and a blank unit. The expected unit therefore depends on the model as well
        // as on the format.
        add(0x20, record("6833", 0x20, 3),
            "  32(20H) "
            "6833  "
            " \xEA   " +
                k30 +
                "PT/.00385 +/-100    "
                "     ");
        ModuleRecord multi = record("6837", 0x08);
        multi.alarm_enabled = 1;  // the eight-channel modules have no alarm columns, whatever the record says
        add(0x37, multi,
            "  55(37H) "
            "6837  "
            "V    " +
                k30 +
                "+/-10V              "
                "     ");
        // With alarm_latch left at 0 an enabled alarm reads Momentary. The limits have three
        // decimals here against two for the 6831, yet both fill six characters before the blanks:
        // 5.5 becomes a blank and 5.500, as 120.5 becomes 120.50.
        ModuleRecord display = record("6834D", 0x08, 3);
        display.alarm_enabled = 1, display.high_alarm = 5.5f, display.low_alarm = -1.25f;
        add(0x34, display,
            "  52(34H) "
            "6834D "
            "     "
            "Momentary "
            " 5.500    "
            "-1.250    "
            "+/-10V              "
            "     ");
        // The alarm is off, so the status reads Disable, but the limits are still printed. Scaling
        // gives them four decimals, which takes 12.5 to 12.5000.
        ModuleRecord scaled = record("6834D", 0x08, 1);
        scaled.scaling_on = 1, scaled.high_alarm = 12.5f, scaled.low_alarm = -3;
        // The wide scaled limits overlap: the low limit is written over the high one's blanks.
        add(0x35, scaled,
            "  53(35H) "
            "6834D "
            "%    "
            "Disable   "
            "  12.5000 "
            "  -3.0000 "
            "+/-10V              "
            "     ");
        add(0x70, record("6870", 0x40),
            " 112(70H) "
            "6870  "
            "     " +
                k30 +
                "Digital I/O         "
                "     ");
        // Has the same range code 0x40 as the 6870 above but a different remark, so the range code
        // alone cannot select the text.
        ModuleRecord relay = record("6878", 0x40);
        relay.io_subtype = 1;
        add(0x78, relay,
            " 120(78H) "
            "6878  "
            "     " +
                k30 +
                "Relay output        "
                "     ");
        ModuleRecord inputs16 = record("6871", 0x40);
        inputs16.io_subtype = 5;  // the 6871: labelled as the 6873, not as an invalid module
        add(0x71, inputs16,
            " 113(71H) "
            "6871  "
            "     " +
                k30 +
                "16 Digital Input    "
                "     ");
        // An address of three decimal digits: 0xC8 is 200 and takes the same field as 18 or 32, so
        // the columns after it stay in place.
        add(0xC8, record("7800", 0x53),
            " 200(C8H) "
            "7800  "
            "     " +
                k30 +
                "7800 module         "
                "     ");
        // No search runs in these tests, so the results it would leave are set by hand. Printing
        // looks at modules_found, as NothingIsPrintedWithoutModules shows.
        Program.module_count = n;
        Program.modules_found = 1;
    }
    // Program and the module table outlive the test, so the modules are taken out again to keep
    // them from showing up in the next one.
    ~SmallNetwork()
    {
        clear_module_table();
        Program.module_count = 0;
        Program.modules_found = 0;
    }

    // The whole expected file: port and rate, a rule, two heading lines, a rule, the module lines
    // and a closing rule, each ended by CR LF. The rate is padded to six characters, hence the two
    // blanks after 9600.
    std::string file_text() const
    {
        std::string s = "COMPORT: COM1\r\nBAUD_RATE: 9600  \r\n" + kRule + "\r\n" +
                        " Address  Model Unit Alarm     High      Low                 Remark\r\n" +
                        " Dec(Hex)            Status    Limit     Limit                   \r\n" + kRule + "\r\n";
        for (const auto& l : module_lines) s += l + "\r\n";
        return s + kRule + "\r\n";
    }
};

// Everything above the key help rows is as it was (the key help is every screen's own).
void expect_work_area(const screen_test::Cells& before, const screen_test::Cells& now,
                      std::source_location w = std::source_location::current())
{
    // The first 80 * 22 cells are rows 1 to 22, as the cells are stored row by row. Differences
    // are counted so that a spoiled screen gives one failure, and the default argument is
    // evaluated at the call, so the message names the caller's line.
    int differing = 0;
    for (std::size_t i = 0; i < std::size_t(80 * 22); ++i) differing += !(before[i] == now[i]);
    EXPECT_EQ(differing, 0) << "cells of rows 1..22 changed, seen from line " << w.line();
}

// Binary mode keeps the CR LF pairs as they are on disk. A file that cannot be opened reads as an
// empty string, so absence has to be checked separately where it matters.
std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs each case in a fresh directory of its own.
class ModuleLogTest : public ScreenTest {
protected:
    // The body runs after both members are built. The tests then use bare names such as TAVO.MAP,
    // which depend on this directory having been entered.
    ModuleLogTest() { dir_.enter(); }
    test_files::ScopedTempDir dir_{"log"};
    SmallNetwork net;
};

TEST_F(ModuleLogTest, LinesHoldEveryColumnAtItsPosition)
{
    // The expected line is checked first with ASSERT, so a miscounted literal above is reported as
    // such and not as an error of the log. The 76 is 10 + 6 + 5 + 30 + 20 + 5.
    for (std::size_t i = 0; i < net.module_lines.size(); ++i) {
        const std::string got = module_log_line(list_address(int(i)));
        ASSERT_EQ(net.module_lines[i].size(), 76u) << "the expected line itself";
        EXPECT_EQ(got.size(), 76u);
        EXPECT_EQ(screen_test::printable(got), screen_test::printable(net.module_lines[i])) << "line " << i;
    }
}

// A name is what the module answered: a byte outside printable ASCII, and '<' itself, goes into the log
// escaped (the log reaches terminals through --scan), the rest of that line pushed along by the escape.
TEST_F(ModuleLogTest, NameBytesAreEscapedAndPushTheLineAlong)
{
    struct Case {
        const char* name;
        const char* shown;
    };
    // The name is padded to five characters after escaping, and one blank follows. 6837 gains a
    // blank, while 683 with an escape byte has already grown to seven characters and gains none.
    const Case cases[] = {
        {"6837", "6837 "},     {"6837\x1b", "6837<1B>"}, {"6837\x07", "6837<07>"}, {"683\x1b", "683<1B>"},
        {"6837<", "6837<3C>"}, {"6837\xF8", "6837<F8>"}, {"68\x1b]0", "68<1B>]0"},
    };
    for (const Case& c : cases) {
        // A garbled name may not give the model code wanted here, so the code is set by hand after
        // the lookup. That keeps unit and remark the same in every case, and the name is all that
        // varies.
        module_record(0x37) = record(c.name, 0x08);
        module_record(0x37).model_code = model::M6837;  // an eight-channel input: no alarm columns
        EXPECT_EQ(module_log_line(0x37),
                  std::string("  55(37H) ") + c.shown + " V    " + k30 + "+/-10V              " + "     ")
            << c.shown;
    }
}

TEST_F(ModuleLogTest, EnterOnTheDefaultNameWritesTavoMapByteForByte)
{
    // Keys are queued before the call, because save_module_log() takes them while it runs.
    press(key::Enter);
    EXPECT_EQ(save_module_log(), 1);
    ASSERT_TRUE(fs::exists("TAVO.MAP"));
    EXPECT_EQ(screen_test::printable(read_file("TAVO.MAP")), screen_test::printable(net.file_text()));
    // The name box as it waited for the key.
    const auto& f = last_frame();
    expect_text(f, 19, 11, "Output file name =");
    expect_text(f, 38, 11, "TAVO.MAP       ");
    expect_colours(f, 38, 52, 11, 7, 0);
    expect_text(f, 3, 23, "<ENTER> save");
    expect_text(f, 3, 24, "<ESC> exit");
}

TEST_F(ModuleLogTest, ExistingFileIsReplacedAndTheStreamFormMatchesTheFile)
{
    {
        // Five thousand bytes are more than the whole log, so an old tail left behind the new text
        // would make the comparison fail.
        std::ofstream("TAVO.MAP") << std::string(5000, 'x');
    }
    press(key::Enter);
    EXPECT_EQ(save_module_log(), 1);
    EXPECT_EQ(read_file("TAVO.MAP"), net.file_text());
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE(write_module_log(f));
    std::rewind(f);
    std::string streamed;
    // The character is held in an int so that EOF stays distinct from every byte value; the log
    // does contain bytes above 0x7F.
    for (int c; (c = std::fgetc(f)) != EOF;) streamed.push_back(char(c));
    std::fclose(f);
    EXPECT_EQ(streamed, net.file_text());
}

TEST_F(ModuleLogTest, NameEditorKeys)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
        const char* file;  // nullptr: nothing written
    };
    // The length case types seventeen letters, A to Q, and the last two are dropped. In the
    // backspace case TAVO.MAP loses two characters and becomes TAVO.M.
    const Case cases[] = {
        {"typed name replaces the default", {'L', 'O', 'G', key::Enter}, "LOG"},
        {"backspace trims the default", {key::Backspace, key::Backspace, key::Enter}, "TAVO.M"},
        {"a blank is refused", {'A', ' ', 'B', key::Enter}, "AB"},
        {"fifteen characters at most",
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', key::Enter},
         "ABCDEFGHIJKLMNO"},
        {"an extended key first clears the name", {key::Left, 'Z', key::Enter}, "Z"},
        {"Esc writes nothing", {'X', key::Esc}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory, so it is emptied before each; otherwise the file of an
        // earlier case would be counted below.
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        for (int k : c.keys) press(k);
        EXPECT_EQ(save_module_log(), c.file ? 1 : 0);
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(".")) files.push_back(e.path().filename().string());
        if (c.file) {
            // The full listing is compared, not just the wanted name, so a leftover work file
            // fails the case too. ASSERT guards the access to files[0].
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0], c.file);
        } else {
            EXPECT_TRUE(files.empty());
        }
    }
}

TEST_F(ModuleLogTest, FailuresShowTheirBoxAndReportNothingSaved)
{
    struct Case {
        const char* name;
        const char* text;
    };
    // A directory that does not exist cannot take the file; a full device takes nothing written.
    const Case cases[] = {{"NO/SUCH.MAP", "File opening error"}, {"/dev/full", "File writing error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A painted background shows whether the boxes put back what they covered; on a blank
        // screen a box that merely cleared its area would pass.
        paint_pattern();
        const auto before = snapshot();
        type(c.name);
        // Enter accepts the typed name and Space answers the error box.
        press({key::Enter, key::Space});
        EXPECT_EQ(save_module_log(), 0);
        const auto& f = last_frame();
        expect_text(f, 22, 9, c.text);
        expect_text(f, 22, 11, "Press any key to continue");
        expect_colours(f, 21, 49, 9, 15, 4);
        EXPECT_EQ(f.cell(20, 7).ch, 0xDA);  // single-line frame, 30 wide
        EXPECT_EQ(f.cell(50, 7).ch, 0xBF);
        expect_work_area(before, snapshot());  // both boxes closed
    }
    EXPECT_FALSE(fs::exists("NO"));
}

// A disk that fills up during the write (a file size limit): the file that was there stays whole and
// no half file is left beside it.
TEST_F(ModuleLogTest, FullDiskKeepsTheOldFile)
{
    const std::string old = "COMPORT: COM2\r\nthe last map\r\n";
    {
        std::ofstream("TAVO.MAP", std::ios::binary) << old;
    }
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
    // error that the save can report.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    // The limit is 64 bytes: the old file of 29 bytes fits, but a single rule of the log is
    // already longer. Just the soft limit is lowered, since an unprivileged process could not
    // raise the hard one again.
    const rlimit small{64, saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    press({key::Enter, key::Space});
    // The result is kept and the limit lifted before anything is checked, because the limit holds
    // for the whole process and would also hit test output sent to a file.
    const int result = save_module_log();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, 0);
    expect_text(last_frame(), 22, 9, "File writing error");
    EXPECT_EQ(read_file("TAVO.MAP"), old);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(".")) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"TAVO.MAP"});
}

// A queue that keeps what it is given, and can be made to refuse.
class FakeQueue final : public platform::Printer {
public:
    bool is_ready = true;
    // Compared with the number of writes accepted so far, so -1 matches none. A refused write is
    // not stored, which leaves the count unchanged and makes any later write fail as well.
    int fail_write = -1;  // the write (0-based) that fails
    bool finish_ok = true;
    std::string bytes;
    std::vector<std::string> writes;
    int begun = 0, ended = 0, abandoned = 0;

    bool ready(std::string& why) override
    {
        if (!is_ready) why = "stopped";
        return is_ready;
    }
    bool begin_job(const std::string&, std::string&) override
    {
        ++begun;
        return true;
    }
    bool write(std::string_view b) override
    {
        if (int(writes.size()) == fail_write) return false;
        writes.emplace_back(b);
        bytes += b;
        return true;
    }
    // Counts the call even when it reports failure, so ended means asked to finish, not finished
    // well.
    bool end_job() override
    {
        ++ended;
        return finish_ok;
    }
    void abandon_job() override { ++abandoned; }
};

// The printed job shares the module lines with the file but has headings of its own, with a Chksum
// column, and its last rule ends in a bare LF.
std::string printed_text(const SmallNetwork& net)
{
    std::string s = "COMPORT: COM1\r\nBAUD_RATE: 9600  \r\n" + kRule + "\r\n" +
                    "Address  Model Unit Alarm      High      Low     Chksum    Remark\r\n" +
                    "DEC(HEX)                       Limit     Limit                   \r\n" + kRule + "\r\n";
    for (const auto& l : net.module_lines) s += l + "\r\n";
    return s + kRule + "\n";
}

TEST_F(ModuleLogTest, PrintSendsOneJobWithItsOwnHeadingsAndEnd)
{
    FakeQueue q;
    platform::set_printer(&q);
    EXPECT_EQ(print_module_log(), 1);
    // The queue is a local object, so it is unhooked before it goes out of scope.
    platform::set_printer(nullptr);
    EXPECT_EQ(q.begun, 1);
    EXPECT_EQ(q.ended, 1);
    EXPECT_EQ(screen_test::printable(q.bytes), screen_test::printable(printed_text(net)));
    // The seven are port, rate, two headings and three rules; with nine modules that makes 16
    // writes.
    EXPECT_EQ(q.writes.size(), net.module_lines.size() + 7);  // a write per line
}

TEST_F(ModuleLogTest, PrinterFailuresShowNotReadyAndStop)
{
    struct Case {
        const char* what;
        bool ready;
        int fail_write;
        bool finish_ok;
        std::size_t written;
    };
    // The fourth line is write number 3, so three writes are kept. A queue that refuses the
    // finished job has by then taken every line.
    const Case cases[] = {
        {"queue not ready", false, -1, true, 0},
        {"write of the fourth line fails", true, 3, true, 3},
        {"queue refuses the finished job", true, -1, false, net.module_lines.size() + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeQueue q;
        q.is_ready = c.ready, q.fail_write = c.fail_write, q.finish_ok = c.finish_ok;
        platform::set_printer(&q);
        paint_pattern();
        const auto before = snapshot();
        press(key::Space);
        EXPECT_EQ(print_module_log(), -1);
        platform::set_printer(nullptr);
        EXPECT_EQ(q.writes.size(), c.written);
        // The job is abandoned after a failed write. It is not when the queue was not ready, nor
        // when end_job() itself refused.
        EXPECT_EQ(q.abandoned, c.fail_write >= 0 ? 1 : 0);
        const auto& f = last_frame();
        expect_text(f, 22, 9, "Printer is not ready");
        expect_text(f, 22, 11, "Press any key to continue");
        expect_colours(f, 21, 49, 11, 15, 4);
        expect_work_area(before, snapshot());
    }
}

TEST_F(ModuleLogTest, NothingIsPrintedWithoutModules)
{
    FakeQueue q;
    platform::set_printer(&q);
    // The module count and the list stay filled, so it is this flag alone that stops the print.
    Program.modules_found = 0;
    EXPECT_EQ(print_module_log(), -1);
    platform::set_printer(nullptr);
    EXPECT_EQ(q.begun, 0);
    EXPECT_EQ(backend.presented, 0u);  // no box, no key waited for
}

TEST_F(ModuleLogTest, FileMenuRunsSaveAndPrintAndStaysOpen)
{
    FakeQueue q;
    platform::set_printer(&q);
    paint_pattern();
    const auto before = snapshot();
    // Save with Enter on the default name; Down to Print; Up wraps past the first item and back.
    press({key::Enter, key::Enter, key::Down, key::Enter, key::Up, key::Up, key::Esc});
    // The first Enter picks Save and the second accepts the name. After printing, the first Up
    // goes to Save and the second wraps round to Print, where Esc closes the menu.
    EXPECT_EQ(file_menu(), 0);
    platform::set_printer(nullptr);
    EXPECT_TRUE(fs::exists("TAVO.MAP"));
    EXPECT_EQ(q.ended, 1);
    expect_work_area(before, snapshot());
    // The frame that read Esc: Print highlighted after the two wrapping moves.
    const auto& f = last_frame();
    expect_text(f, 53, 3, "Save ");
    expect_text(f, 53, 4, "Print");
    expect_colours(f, 53, 57, 4, 7, 0);
    expect_colours(f, 53, 57, 3, 0, 7);
    expect_text(f, 3, 23, "<UP/DOWN> item select   <ENTER> confirm");
    EXPECT_EQ(f.cell(51, 2).ch, 0xDA);
    EXPECT_EQ(f.cell(59, 5).ch, 0xD9);
}

}  // namespace
