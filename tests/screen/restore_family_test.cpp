// --restore of the family blocks against the default simulated network on the virtual clock: a few
// settings changed behind the backup's back, the commands that put them back, and what is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/restore.hpp"
#include "default_network.hpp"
#include "link/alarm_commands.hpp"
#include "link/analog_output_commands.hpp"
#include "link/base_unit_commands.hpp"
#include "link/counter_commands.hpp"
#include "link/display_commands.hpp"
#include "link/link_state.hpp"
#include "link/logger_commands.hpp"
#include "link/strain_gauge_commands.hpp"
#include "model/command_line.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"
#include "network/link_settings.hpp"
#include "screen/stream_text.hpp"
#include "screen/tools_fixture.hpp"
#include "unit/temp_dir.hpp"

namespace {

using Commands = std::vector<std::string>;
// The macro has to expand to a string literal, because the path is made by joining adjacent
// literals. The tests only read this file and write their edited copies to a temporary directory.
const std::string kBackup = TAVO_TEST_FIXTURES "/default_network_backup.json";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which edit() then reports as a text not found.
std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

using test_files::contents;

// The family commands that change a module, as opposed to those that read it.
bool changes_module(const std::string& c)
{
    // The tests below look at c[3] and c[4] and cut from position 3, so five characters are the
    // least they need.
    if (c.size() < 5) return false;
    if (c[0] == '%') return true;
    // Skips the lead character and the two address digits: "@36EAL" gives "EA".
    const std::string op = c.substr(3, 2);
    // Where the same letters also serve for reading, the length decides. "@3ACFF0200002" is longer
    // than 6 and counts as a change; "@90P100000000" counts because the eight digits after P1 make
    // it 13 characters.
    if (c[0] == '@')
        return op == "EA" || op == "DA" || op == "HI" || op == "LO" || op == "CA" || (c[3] == 'C' && c.size() > 6) ||
               (c[3] == 'A' && c.size() > 6) ||
               ((op == "PA" || op == "SA" || op == "P0" || op == "P1") && c.size() == 13);
    if (c[0] != '$') return false;
    // A slot command has its slot at c[4] and its kind at c[5]: in "$C8S357F" they are slot 3 and
    // kind 5, with 7F as the new mask.
    if (c[3] == 'S' && c.size() > 6) {
        if (c[5] == '5' || c[5] == 'A') return true;        // channel enable, slot configuration
        // "$C8S0C0AHM" just passes, with 10 characters and its A at c[7]; anything shorter is
        // taken for a read.
        return c[5] == 'C' && c.size() > 9 && c[7] == 'A';  // alarm settings, output channel setting
    }
    // Address 34H is decided here and never reaches the length rules below, which would miss
    // "$346+00.000+10.000": no counter setting starts with 6.
    if (c.rfind("$34", 0) == 0) return c[3] == 'A' || c[3] == '6' || c[3] == '7';  // the 6834D's scaling
    // The counter settings: a run state, a maximum count, trigger levels, widths, one-digit settings.
    const std::string b = c.substr(3);
    // Each setting is known by its first character and its exact length after the address.
    // "$9130FFFFFFFF" leaves "30FFFFFFFF", 10 characters; "$901H24" leaves 4, "$900H00010" leaves
    // 7 and "$9040" leaves 2. Checksum digits would spoil these lengths, so the caller takes them
    // off first.
    return (b[0] == '5' && b.size() == 3) || (b[0] == '3' && b.size() == 10) || (b[0] == '1' && b.size() == 4) ||
           (b[0] == '0' && b.size() == 7) || (std::string("A48B").find(b[0]) != std::string::npos && b.size() == 2);
}

// A command without its checksum digits (the 7800 at C9H has its checksum on).
std::string without_checksum(const std::string& c)
{
    // Also keeps size() - 2 below from wrapping round on a very short text.
    if (c.size() < 4) return c;
    unsigned sum = 0;
    // Adds up everything but the last two characters. For "$9040F1" that is 24H+39H+30H+34H+30H =
    // F1H, which equals the ending, so "$9040" is returned. For plain "$9040" the sum of "$90" is
    // 8DH, not "40", and the text stays whole.
    for (std::size_t i = 0; i + 2 < c.size(); ++i) sum += static_cast<unsigned char>(c[i]);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
    return c.compare(c.size() - 2, 2, digits) == 0 ? c.substr(0, c.size() - 2) : c;
}

// The digits are dropped only for the decision: the command itself is kept as it was sent, and in
// the order sent. A test that expects texts without checksum has to strip them itself.
Commands changes(const Commands& all)
{
    Commands out;
    for (const auto& c : all)
        if (changes_module(without_checksum(c))) out.push_back(c);
    return out;
}

// Holds the simulated network, the two output streams and a scratch directory. A test usually
// calls change() to make the network differ from the backup, restore() to put it back, and then
// take_commands() and contents(out) to see what was sent and reported.
class RestoreFamilyTest : public tools_test::ToolsTest {
protected:
    RestoreFamilyTest()
    {
        // The tap keeps a plain pointer to the network, so a test that replaces net has to set
        // tap.net again straight away, before anything is sent.
        net = sim::default_network();
        tap.net = net.get();
        EXPECT_EQ(open_current_line(), 1);
    }
    ~RestoreFamilyTest() override
    {
        std::fclose(out);
        std::fclose(err);
    }

    // Changes the network behind the backup's back through the commands, then lets the modules store it.
    void change(const std::function<int()>& command)
    {
        ScopedTimeout wait(80);
        // A failed ASSERT leaves only this helper, not the test that called it: the failure is
        // recorded and the test runs on. The commands given here must therefore report success
        // with 1.
        ASSERT_EQ(command(), 1);
        delay_units(2000);
    }
    int restore(const std::string& file, bool dry_run)
    {
        // Drops what was sent before, such as the commands of change(), so that the next
        // take_commands() gives this run's commands alone.
        take_commands();
        std::fclose(out);
        // A new stream for each run lets the report be compared as a whole. err is not renewed
        // here, so a test that compares it after several runs has to do that itself.
        out = std::tmpfile();
        CommandLine cl;
        cl.restore_file = file;
        cl.dry_run = dry_run;
        cl.yes = true;
        return run_restore_mode(cl, stdin, out, err);
    }
    // A copy of the backup with one text replaced.
    std::string edit(const std::string& from, const std::string& to)
    {
        std::string text = read_file(kBackup);
        // Only the first match is replaced, so a text that occurs in several modules needs enough
        // of its neighbouring lines in it to pick the right one.
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. Each call starts from the untouched backup and overwrites
        // the previous copy; edits do not add up.
        std::ofstream(edited, std::ios::binary) << text;
        return edited;
    }

    test_files::ScopedTempDir dir{"family"};
    // Built from dir, so it has to be declared after it.
    std::string edited = dir.file("edited.json");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
};

// The differences a restore reports, one line each, without the lines of the modules that hold the
// file's settings.
std::string differing_lines(const std::string& text)
{
    // getline takes the line end away and it is put back for each kept line, so the result can be
    // compared with expected texts that end in a newline. The closing "restored" or "failed" lines
    // are kept as well.
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("nothing differs") == std::string::npos && line.find(": unchanged") == std::string::npos)
            kept += line + "\n";
    return kept;
}

// One difference to make and undo. Both written and report are compared in full, so their order
// counts and an extra command or line fails the case.
struct FamilyCase {
    const char* what;
    std::function<void()> change;            // through the family's own commands
    Commands written;                        // what the restore sends to put it back
    const char* report;                      // its lines for the module
    std::function<std::string()> file = {};  // the file restored; none: the backup as it is
};

TEST_F(RestoreFamilyTest, EachFamilyGetsBackWhatDiffered)
{
    // Settings that share a command or a page go back together, so more may be written than is
    // reported. In the display case only scale_high differs, 400 against 500, yet both scaling
    // commands are sent, each with its low and high value.
    const FamilyCase cases[] = {
        {"display scaling",
         [this] { change([] { return set_scaling_range(0x34, 0, 400); }); },
         {"$34A1", "$346+00.000+10.000", "$347+000.00+500.00"},
         " 52(34H) 6834D: display.scale_high 400.0 -> 500.0\n 52(34H) 6834D: restored\n"},
        {"strain gauge alarm",
         [this] {
             // Mode 1 is the one reported as momentary; the backup has latching, which "@36EAL"
             // sets again.
             change([] { return gauge_set_alarm_mode(0x36, 1, 0); });
             // Only the high limit is moved, but the restore sends the low limit too:
             // "@36LO-30.000" repeats a value the module already has.
             change([] { return gauge_set_value(0x36, "25", 1, kGaugeHighLimit); });
         },
         {"@36EAL", "@36HI+20.000", "@36LO-30.000"},
         " 54(36H) 6836: gauge.alarm_mode momentary -> latching\n 54(36H) 6836: gauge.high_limit 25.0 -> 20.0\n"
         " 54(36H) 6836: restored\n"},
        {"data logger",
         [this] {
             LoggerConfig c;
             // Storage mode and channel mask are given the values the backup holds, so the
             // interval is the one setting of this block that is reported.
             c.interval = 5;
             c.storage_mode = 2;
             c.channel_mask = 0xFF;
             change([&c] { return logger_set_config(0x3A, c); });
             // Alarm 3 gets 900 in place of 959. The 274 agrees with the backup, so the report
             // names only the high limit.
             change([] { return logger_set_alarm(0x3A, 900, 274, 3); });
         },
         {"@3ACFF0200002", "@3AA3+12576+26B08"},
         " 58(3AH) 6838M: logger.interval 5 -> 2\n 58(3AH) 6838M: logger.alarms[3].high 900.0 -> 959.0\n"
         " 58(3AH) 6838M: restored\n"},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh network, so neither its changes nor its restore can reach
        // the next case.
        net = sim::default_network();
        tap.net = net.get();
        ASSERT_EQ(open_current_line(), 1);  // the restore before closed it
        c.change();
        EXPECT_EQ(restore(kBackup, false), 0) << contents(err);
        EXPECT_EQ(changes(take_commands()), c.written);
        EXPECT_EQ(differing_lines(contents(out)), c.report);
        // The read-back matched; a comparison afterwards finds nothing to write.
        EXPECT_EQ(restore(kBackup, true), 0) << contents(out);
        EXPECT_EQ(changes(take_commands()), Commands{});
    }
}

TEST_F(RestoreFamilyTest, CounterAndOutputChannelsGetBackWhatDiffered)
{
    // The expected commands stand without checksum digits, because the 6844 is spoken to with its
    // checksum on; the loop below strips what was sent before comparing.
    const FamilyCase cases[] = {
        {"6890D counter",
         [this] {
             // Counter 0 goes from 1000 back to 4294967295, which is FFFFFFFFH: the eight digits
             // at the end of "$9130FFFFFFFF".
             change([] { return set_max_count(0x91, 0, 1000); });
             change([] { return set_alarm_mode(0x91, kAlarmMomentary); });
         },
         {"$9130FFFFFFFF", "@91EAL"},
         "145(91H) 6890D: counter.counters[0].max_count 1000 -> 4294967295\n"
         "145(91H) 6890D: counter.alarm_mode momentary -> latching\n145(91H) 6890D: restored\n"},
        {"6890 filter and preset",
         [this] {
             // The filter flag goes back with both widths in front of it: the two "00010" commands
             // come first, then "$9040" clears the flag. The report still names only the flag.
             change([] { return set_filter_state(0x90, 1); });
             change([] { return set_preset_value(0x90, 50, 1); });
         },
         {"$900H00010", "$900L00010", "$9040", "@90P100000000"},
         "144(90H) 6890: counter.filter 1 -> 0\n144(90H) 6890: counter.counters[1].preset 50.0 -> 0.0\n"
         "144(90H) 6890: restored\n"},
        {"6844 channel slew rate",
         [this] {
             ModuleRecord r = module_record(0x44);
             // 48H differs from the backup's 76 (4CH) only in bit 04H. The report shows both
             // without bit 40H, as 8 and 12, and the command carries 4DH: 4CH with channel 1 in
             // the low bits.
             r.channel_config()[1] = 0x48;
             // Has to be in place before change() sends the command and to last until it returns.
             const ScopedChecksum sum(true);
             change([&r] { return set_channel_config(0x44, 0x44, r, 1); });
         },
         {"%444431064D"},
         " 68(44H) 6844: output.channels[1].config 8 -> 12\n 68(44H) 6844: restored\n"},
        // The trigger levels go back with the widths and the filter flag, as the filter page sends them.
        {"6890 trigger levels",
         [this] { change([] { return set_trigger_levels(0x90, 3.0f, 1.0f); }); },
         {"$901H24", "$901L08", "$900H00010", "$900L00010", "$9040"},
         "144(90H) 6890: counter.trigger_high 3.0 -> 2.4\n144(90H) 6890: counter.trigger_low 1.0 -> 0.8\n"
         "144(90H) 6890: restored\n"},
        // The file's TTL input decides: the module on photo input gets its input back, then its levels.
        {"6890 trigger levels behind a photo input",
         [this] {
             // The levels are changed while the module is still on TTL input, and the input is
             // switched afterwards. The restore goes the same way round: "$90B0" first, then 2.4
             // and 0.8 V as tenths, "24" and "08".
             change([] { return set_trigger_levels(0x90, 3.0f, 1.0f); });
             change([] { return set_input_signal(0x90, 1); });
         },
         {"$90B0", "$901H24", "$901L08", "$900H00010", "$900L00010", "$9040"},
         "144(90H) 6890: counter.input_signal 1 -> 0\n144(90H) 6890: counter.trigger_high 3.0 -> 2.4\n"
         "144(90H) 6890: counter.trigger_low 1.0 -> 0.8\n144(90H) 6890: restored\n"},
        // A file on photo input has no levels to give: the module on TTL input keeps its own.
        {"6890 photo input in the file",
         [this] { change([] { return set_trigger_levels(0x90, 3.0f, 1.0f); }); },
         {"$90B1"},
         "144(90H) 6890: counter.input_signal 0 -> 1\n144(90H) 6890: restored\n",
         [this] {
             // The following alarm_enable line is part of the text so that the replacement lands
             // in the 6890's block, where this case expects it.
             return edit("\"input_signal\": 0,\n        \"alarm_enable\": 1",
                         "\"input_signal\": 1,\n        \"alarm_enable\": 1");
         }},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.what);
        net = sim::default_network();
        tap.net = net.get();
        ASSERT_EQ(open_current_line(), 1);
        ASSERT_EQ(restore(kBackup, true), 0) << contents(out);  // the search fills the table the changes take
        ASSERT_EQ(open_current_line(), 1);
        c.change();
        // The file is made once and its path used for both runs, so the dry run compares against
        // the same edited copy that was restored.
        const std::string file = c.file ? c.file() : kBackup;
        EXPECT_EQ(restore(file, false), 0) << contents(err);
        Commands written;
        for (const std::string& w : changes(take_commands())) written.push_back(without_checksum(w));
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(differing_lines(contents(out)), c.report);
        EXPECT_EQ(restore(file, true), 0) << contents(out);
        EXPECT_EQ(changes(take_commands()), Commands{});
    }
}

TEST_F(RestoreFamilyTest, BaseUnitGetsBackItsSlotRangeMaskAndAlarm)
{
    // Three differences in two slots: range 9 in slot 0, mask 0FH (15) in slot 3 where the backup
    // has 7FH (127), and a high alarm limit of 3 in slot 0.
    change([] { return slot_set_config(0xC8, 0, 0x09, 0); });
    change([] { return slot_set_channel_enable(0xC8, 3, 0x0F); });
    change([] { return slot_set_alarm_limit(0xC8, 0, 0, 'H', "+3.0000"); });
    EXPECT_EQ(restore(kBackup, false), 0) << contents(err);
    // Slot 0 is finished, its range before its alarm, before slot 3 is touched. The changed limit
    // alone brings four alarm commands, although the report has one line for it.
    EXPECT_EQ(changes(take_commands()),
              (Commands{"$C8S0A0800", "$C8S0C0AHM", "$C8S0C0AHEE", "$C8S0C0AHU+2.0000", "$C8S0C0AHCS2C0", "$C8S357F"}));
    // The side's whole alarm goes back as the alarm page writes it; the output it drives as the unit has it.
    EXPECT_EQ(differing_lines(contents(out)),
              "200(C8H) 7800: slots[0].range 9 -> 8\n200(C8H) 7800: slots[0].alarms[0].high.limit 3.0 -> 2.0\n"
              "200(C8H) 7800: slots[3].channel_enable 15 -> 127\n200(C8H) 7800: restored\n");
    EXPECT_EQ(restore(kBackup, true), 0) << contents(out);
    EXPECT_EQ(changes(take_commands()), Commands{});
}

TEST_F(RestoreFamilyTest, SlotHoldingAnotherCardIsRefused)
{
    const std::string file = edit("\"slot\": 2,\n          \"type\": 112", "\"slot\": 2,\n          \"type\": 113");
    // The file itself is valid, so this is found only by asking the unit: the exit code is 1 for a
    // module that failed, not 2 as for a file refused beforehand.
    EXPECT_EQ(restore(file, false), 1);
    EXPECT_EQ(changes(take_commands()), Commands{});
    EXPECT_EQ(differing_lines(contents(out)),
              "200(C8H) 7800: slots[2].type 112 -> 113 (refused: the slot holds another card than the file's; nothing "
              "written to it)\n200(C8H) 7800: failed, still differs: slots[2].type\n");
}

// message is the reason alone; the test puts the program's prefix and the file's path in front of
// it and a newline behind.
struct OutOfRange {
    const char* from;
    const char* to;
    const char* message;
};

TEST_F(RestoreFamilyTest, FamilyValueOutOfRangeIsRefusedBeforeAnythingIsSent)
{
    // Most values lie just past their bound: interval 1 where 2 is the least, trigger 10.0 V over
    // 9.9, slot mask 255 over 127. Others have the wrong form: 2000.5 is no whole count, and 77 is
    // 76 with bit 0 set. Longer texts to replace are there to find the right module, whose index
    // the message must name.
    const OutOfRange cases[] = {
        {"\"scale_high\": 500.0", "\"scale_high\": 25000.0",
         "modules[4].display.scale_high: 25000.0 does not fit the scaling range (-19999..19999)"},
        {"\"high_limit\": 20.0", "\"high_limit\": 2000.0",
         "modules[5].gauge.high_limit: 2000.0 does not fit the limit field of range 1"},
        {"\"interval\": 2", "\"interval\": 1", "modules[8].logger.interval: 1 is outside 2..65535"},
        {"\"storage_mode\": 2", "\"storage_mode\": 3", "modules[8].logger.storage_mode: 3 is outside 0..2"},
        {"\"range\": 15,\n          \"format\": 0,\n          \"channel_enable\": 127",
         "\"range\": 15,\n          \"format\": 0,\n          \"channel_enable\": 255",
         "modules[20].slots[3].channel_enable: 255 is outside 0..127"},
        {"\"slot\": 0,\n          \"type\": 55,\n          \"range\": 8",
         "\"slot\": 0,\n          \"type\": 55,\n          \"range\": 32",
         "modules[20].slots[0].range: 32 is not a range of the slot's card"},
        {"\"mode\": \"momentary\",\n                \"limit\": 2.0",
         "\"mode\": \"momentary\",\n                \"limit\": 200000.0",
         "modules[20].slots[0].alarms[0].high.limit: 200000.0 does not fit the slot alarm limit (-99999..99999)"},
        {"\"min_width_high\": 10", "\"min_width_high\": 1",
         "modules[17].counter.min_width_high: 1 is outside 2..65535"},
        {"\"trigger_high\": 2.4", "\"trigger_high\": 10.0",
         "modules[17].counter.trigger_high: 10.0 does not fit the trigger levels (0.0..9.9 V)"},
        {"\"alarm_limit\": 2000.0", "\"alarm_limit\": 2000.5",
         "modules[18].counter.counters[0].alarm_limit: 2000.5 does not fit a count (0..4294967295)"},
        {"\"led\": 0", "\"led\": 3", "modules[18].counter.led: 3 is outside 0..2"},
        {"\"led\": 0,\n        \"alarm_mode\": \"latching\"", "\"led\": 0,\n        \"alarm_mode\": \"on\"",
         "modules[18].counter.alarm_mode: not one of \"off\", \"momentary\", \"latching\""},
        {"\"range\": 50,\n            \"baud\": 6", "\"range\": 51,\n            \"baud\": 6",
         "modules[10].output.channels[2].range: 51 is outside 48..50"},
        {"\"config\": 76", "\"config\": 77",
         "modules[10].output.channels[1].config: 77 has its two low bits set (they carry the channel)"},
    };
    for (const OutOfRange& c : cases) {
        SCOPED_TRACE(c.to);
        std::fclose(err);
        // restore() renews only out, so without this the messages of earlier cases would still be
        // in err.
        err = std::tmpfile();
        EXPECT_EQ(restore(edit(c.from, c.to), false), 2);
        // The whole list is compared, not just the changes: not even a reading command may have
        // gone out.
        EXPECT_EQ(take_commands(), Commands{});
        EXPECT_EQ(contents(err), "tavo-util: '" + edited + "' refused, nothing sent: " + c.message + "\n");
    }
}

}  // namespace
