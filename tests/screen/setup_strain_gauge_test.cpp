// The 6836 strain-gauge setup against the simulated network: the screen and its live reads, the
// module setting, the outputs, the alarm write and the excitation output, and a module gone silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/common/config_write.hpp"
#include "setup/setup_entry.hpp"
#include "setup/strain_gauge/strain_gauge_pages.hpp"
#include "setup/strain_gauge/strain_gauge_panel.hpp"

namespace {

using setup_test::SetupTest;
using Commands = std::vector<std::string>;
// Timed keys are queued at clock.now() plus a multiple of this, so the screens get simulated time
// to work in before the key arrives.
constexpr platform::Nanos kSecond = 1'000'000'000;

// +/-50 mV; the input below the low limit, so the momentary alarm holds DO0 (LO) on; DO2 on.
constexpr const char* kGauge =
    "model=6836 address=0x36 range=0x01 value=-40 output=5 firmware=D2.0 alarm=momentary high=20 low=-30 do=4\n";

// Each test sets up one simulated module with choose(), queues every key the run will need, and
// then calls a screen function, which returns once those keys have led it out. Only after that are
// the recorded commands, the drawn frames, the simulated module and the program's own record
// compared. The keys must therefore be queued before the call. Calling dispatch_setup_program()
// goes through the menu and its live reads; calling a page function directly leaves those reads
// out of the command list.
class GaugeTest : public SetupTest {
protected:
    // The clear request sits in the session and not in the page, so it is zeroed here however a
    // test ends, also when an ASSERT has cut it short.
    ~GaugeTest() override { session.requests.gauge_clear_latch = 0; }

    // The commands from the first one starting with `first` on.
    static Commands from(const Commands& sent, const std::string& first)
    {
        // rfind with position 0 can match only at the start of the string, so this is a prefix
        // test. Everything after the first match is kept, whatever its prefix: from "%" on, the
        // list still holds "$362" and "$36F".
        for (std::size_t i = 0; i < sent.size(); ++i)
            if (sent[i].rfind(first, 0) == 0) return Commands(sent.begin() + long(i), sent.end());
        // No match gives an empty list, so a missing command shows up as a failed comparison.
        return {};
    }
};

TEST_F(GaugeTest, ScreenShowsTheLiveReads)
{
    choose(kGauge, 0x36);
    // Esc is held back for two seconds so that the menu makes several passes of live reads first;
    // an Esc waiting at once could end the run before the values are refreshed.
    keys.push_at(clock.now() + 2 * kSecond, key::Esc);
    dispatch_setup_program(session);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 25, 1, "TAVO-6836 Setup Program");
    expect_text(f, 60, 1, "Firmware Ver. D2.0");
    const struct {
        int x;
        const char* tab;
    } tabs[] = {{2, "Module setting"}, {20, "Output data"}, {35, "Alarm setting"}, {50, "A/O setting"}};
    for (const auto& t : tabs) expect_text(f, t.x, 3, t.tab);
    // The arguments are first column, last column, row, foreground and background. "Module
    // setting" has 14 characters, so from column 2 it ends at 15; background 4 marks the selected
    // tab and 3 the others.
    expect_colours(f, 2, 15, 3, 15, 4);
    expect_colours(f, 50, 60, 3, 15, 3);
    const struct {
        int x, y;
        const char* text;
    } labels[] = {{3, 7, " Ch0    :"},
                  {3, 9, " Analog output :"},
                  {28, 7, "DO0:"},
                  {50, 7, "DO1:"},
                  {28, 8, "DO2:"},
                  {50, 8, "DO3:"},
                  {40, 11, "Alarm setting   : "},
                  {40, 12, "High alarm value: "},
                  {40, 13, "Low alarm value : "},
                  {40, 14, "Clear latch alarm: "},
                  {4, 11, "Address     : "}};
    for (const auto& l : labels) {
        expect_text(f, l.x, l.y, l.text);
        // The last column is inclusive, hence the -1: " Ch0    :" has 9 characters and runs from
        // column 3 to 11.
        expect_colours(f, l.x, l.x + int(std::string(l.text).size()) - 1, l.y, 14, 1);
    }
    expect_text(f, 3, 10, std::string(76, '\xC4'));
    expect_colours(f, 3, 78, 10, 7, 1);
    expect_text(f, 13, 7, "-40.000 mV     ");
    // Two sources make up the outputs: the input of -40 is below the low limit of -30, which turns
    // DO0 on, and do=4 is bit 2, which is DO2. The four digits are thus 1, 0, 1, 0.
    expect_text(f, 33, 7, "1 ");
    expect_text(f, 37, 7, "LO Alarm ");
    expect_colours(f, 37, 45, 7, 15, 4);
    expect_text(f, 55, 7, "0 ");
    // Nine blanks, as wide as "LO Alarm ", on the plain background: DO1 has no alarm to report,
    // and a text left over here would be caught.
    expect_text(f, 58, 7, "         ");
    expect_colours(f, 58, 66, 7, 15, 1);
    expect_text(f, 33, 8, "1 ");
    expect_text(f, 55, 8, "0 ");
    expect_text(f, 20, 9, "   5.0000 V");
    expect_text(f, 18, 11, " 54(36h)");
    expect_text(f, 18, 12, "+/-50mV      ");
    expect_text(f, 62, 11, "Momentary");
    expect_text(f, 62, 12, "20.000     mV  ");
    expect_text(f, 62, 13, "-30.000    mV  ");
    expect_text(f, 62, 14, "No  ");
    expect_text(f, 3, 24, "<LEFT/RIGHT> menu select   <ENTER> confirm");

    const Commands sent = take_commands();
    // Needs to be an ASSERT: with fewer than 11 commands, sent.begin() + 11 below would run past
    // the end.
    ASSERT_GE(sent.size(), 11u);
    // "$36F" goes out once on entry, then the same five reads repeat on each pass. Only the first
    // two passes are compared, since the number of passes that fit into the two seconds is not
    // what is being tested.
    EXPECT_EQ(Commands(sent.begin(), sent.begin() + 11),
              (Commands{"$36F", "#36", "@36DI", "@36RH", "@36RL", "$366", "#36", "@36DI", "@36RH", "@36RL", "$366"}));
}

TEST_F(GaugeTest, ModuleSettingWritesTheRange)
{
    choose(kGauge, 0x36);
    // Address -> range; +/-50mV Down to +/-100mV; leave, confirm, the success box; Esc in the menu.
    press({key::Enter, key::Down, key::Enter, key::Down, key::Enter, key::Esc, 'y', ' ', key::Esc});
    dispatch_setup_program(session);
    // from() cuts off the live reads made before the write. The write is read back with "$362",
    // and the menu then starts over with "$36F", as it does on entry.
    EXPECT_EQ(from(take_commands(), "%"), (Commands{"%3636020600", "$362", "$36F"}));
    // The new range has to arrive in three places: the simulated module, the program's record of
    // it and the redrawn menu.
    EXPECT_EQ(module_at(0x36).range, 0x02);
    EXPECT_EQ(module_record(0x36).range_code, 0x02);
    expect_text(last_frame(), 18, 12, "+/-100mV     ");
}

TEST_F(GaugeTest, OutputsAndTheAlarm)
{
    struct Case {
        const char* alarm;
        std::vector<int> keys;  // on the output page
        Commands sent;          // by the page, after its status read
        const char* outputs;    // DO0..DO3 on the next pass
    };
    // The digit after the group is a two-bit value, the lower output in bit 0. In group 1, DO2
    // gives 1 and DO3 gives 2, so both on is 3; in group 0, DO1 alone is 2.
    const Case cases[] = {
        // The alarm owns DO0 and DO1: Space there sends nothing; DO3 on beside DO2 sends group 1, value 3.
        {"momentary", {' ', key::Down, ' ', key::Down, key::Down, ' ', key::Esc}, {"@36DO13"}, "1011"},
        // Without the alarm: DO1 on while DO0 is off sends the value 2; down to DO3, four times Up wraps
        // back to it, and DO3 on beside DO2 sends group 1, value 3.
        {"off",
         {key::Down, ' ', key::Down, key::Down, key::Up, key::Up, key::Up, key::Up, ' ', key::Esc},
         {"@36DO02", "@36DO13"},
         "0111"},
    };
    for (const Case& c : cases) {
        choose(std::string("model=6836 address=0x36 range=0x01 value=-40 do=4 low=-30 alarm=") + c.alarm + "\n", 0x36);
        press({key::Right, key::Enter});
        for (int k : c.keys) press(k);
        // The late Esc ends the menu, not the page. It leaves time for a pass after the page,
        // which reads the outputs back and draws them.
        keys.push_at(clock.now() + 2 * kSecond, key::Esc);
        dispatch_setup_program(session);
        Commands page = from(take_commands(), "@36DO");
        // Cuts off the menu's reads that follow the page. The min keeps resize() from padding a
        // short list with empty strings. A command sent for DO0 or DO1 under the alarm would come
        // first in the list and so break the comparison.
        page.resize(std::min(page.size(), c.sent.size()));
        EXPECT_EQ(page, c.sent) << c.alarm;
        const screen_test::Frame& f = last_frame();
        const std::string shown{char(f.cell(33, 7).ch), char(f.cell(55, 7).ch), char(f.cell(33, 8).ch),
                                char(f.cell(55, 8).ch)};
        EXPECT_EQ(shown, c.outputs) << c.alarm;
    }
}

TEST_F(GaugeTest, OutputPageHighlightsTheCurrentDigit)
{
    choose(kGauge, 0x36);
    // Two Downs move from DO0 to DO2; the page is called directly, so no menu keys are needed.
    press({key::Down, key::Down, key::Esc});
    edit_gauge_outputs(session);
    const screen_test::Frame* f = frame_with(3, 24, "<UP/DOWN> channel select   <SPACE> change DO status");
    // Stops here when no frame has the page's help line, because f is dereferenced below.
    ASSERT_TRUE(f);
    expect_colours(*f, 33, 33, 8, 15, 4);  // DO2
    // The highlight covers the digit alone; the blank after it keeps the plain background.
    expect_colours(*f, 34, 34, 8, 15, 1);
    expect_colours(*f, 33, 33, 7, 15, 1);
    expect_colours(*f, 55, 55, 7, 15, 1);
    // Bit 2 from do=4 plus bit 0 from the low alarm: 4 + 1 = 5.
    EXPECT_EQ(session.working.do_status, 0x05);
}

TEST_F(GaugeTest, AlarmWrite)
{
    struct Case {
        const char* name;
        const char* alarm;
        std::vector<int> keys;  // on the alarm page, up to the answer
        Commands sent;
        int mode;  // the simulated module's afterwards
        double high, low;
        bool clear_error;
    };
    // A confirmed item moves on to the next one, so the limits are typed without a Down between
    // them. In the first case Enter opens the mode list and two Downs go from off to latch. Each
    // write is followed by its own "$362" read-back, and limits that were not edited are written
    // too, as the second case shows.
    const Case cases[] = {
        {"latch, limits, clear",
         "off",
         {key::Enter, key::Down, key::Down, key::Enter, '1', '5', key::Enter, '-', '2', '5', key::Enter, key::Enter,
          key::Enter, key::Esc, 'y'},
         {"@36EAL", "$362", "@36HI+15.000", "$362", "@36LO-25.000", "$362", "@36CA", "$362"},
         2,
         15,
         -25,
         false},
        // A momentary alarm has no latch to clear: the notice, and no clear command.
        {"clear while momentary",
         "momentary",
         {key::Down, key::Enter, key::Enter, key::Enter, key::Enter, key::Esc, 'y'},
         {"@36EAM", "$362", "@36HI+20.000", "$362", "@36LO-30.000", "$362"},
         1,
         20,
         -30,
         true},
        {"n writes nothing",
         "momentary",
         {key::Down, key::Down, key::Down, key::Enter, key::Enter, key::Esc, 'n'},
         {},
         1,
         20,
         -30,
         false},
    };
    for (const Case& c : cases) {
        choose(std::string("model=6836 address=0x36 range=0x01 value=0 high=20 low=-30 alarm=") + c.alarm + "\n", 0x36);
        for (int k : c.keys) press(k);
        // One key for each box that will appear, in the order they appear: first the notice, then
        // the completion. After 'n' neither box is shown, and a key too many would fail the
        // keys.remaining() check.
        if (c.clear_error) press(' ');
        if (!c.sent.empty()) press(' ');  // "Alarm setting is complete"
        edit_gauge_alarm(session);
        EXPECT_EQ(take_commands(), c.sent) << c.name;
        EXPECT_EQ(module_at(0x36).alarm_mode, c.mode) << c.name;
        EXPECT_DOUBLE_EQ(module_at(0x36).high_limit, c.high) << c.name;
        EXPECT_DOUBLE_EQ(module_at(0x36).low_limit, c.low) << c.name;
        EXPECT_EQ(frame_with(22, 17, "Alarm clear setting error") != nullptr, c.clear_error) << c.name;
        EXPECT_EQ(frame_with(22, 17, "Alarm setting is complete") != nullptr, !c.sent.empty()) << c.name;
        // The request must be back at 0 on every path: carried out, refused for a momentary alarm,
        // or dropped with 'n'.
        EXPECT_EQ(session.requests.gauge_clear_latch, 0) << c.name;
        EXPECT_EQ(keys.remaining(), 0u) << c.name;
        // The record keeps only on or off, so modes 1 and 2 both become 1.
        EXPECT_EQ(module_record(0x36).alarm_enabled, c.mode != 0 ? 1 : 0) << c.name;
        // frame_with() searches the recorded frames, so the notice of the second case would
        // otherwise be found again in the third.
        backend.frames.clear();
    }
}

TEST_F(GaugeTest, AlarmConfirmationCells)
{
    choose("model=6836 address=0x36 range=0x01 value=0 high=20 low=-30 alarm=latch\n", 0x36);
    press({key::Up, key::Enter, key::Enter, key::Esc, 'n'});  // Up: item 3; Yes
    edit_gauge_alarm(session);
    const screen_test::Frame* f = frame_with(12, 19, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_TRUE(f);
    const struct {
        int y;
        const char* label;
        const char* value;
    } rows[] = {
        {9, "Alarm setting   : ", "Latch   "},
        {10, "High alarm value: ", "20.000     mV  "},
        {11, "Low alarm value : ", "-30.000    mV  "},
        {12, "Clear latch alarm: ", "Yes"},
    };
    for (const auto& r : rows) {
        expect_text(*f, 12, r.y, r.label);
        expect_text(*f, 34, r.y, r.value);
        // The text starts at column 34, so its last cell is 33 plus its length: "Yes" covers 34 to
        // 36.
        expect_colours(*f, 34, 33 + int(std::string(r.value).size()), r.y, 15, 1);
    }
    // Two opposite corners pin the size of the box: columns 10 to 60, rows 7 to 21.
    EXPECT_EQ(f->cell(10, 7).ch, 0xDA);
    EXPECT_EQ(f->cell(60, 21).ch, 0xD9);
}

TEST_F(GaugeTest, SilentModuleInTheAlarmWriteEndsInTheReports)
{
    choose("model=6836 address=0x36 range=0x01 value=0 high=20 low=-30\n", 0x36);
    // Silenced only after choose(), so the program already has the module and its limits on record
    // when the answers stop.
    module_at(0x36).faults.no_reply = true;
    press({key::Esc, 'y'});
    // The keys of the boxes come once the read-back has given up: it drops the keys waiting meanwhile.
    const platform::Nanos later = clock.now() + 60 * kSecond;
    for (int i = 0; i < 5; ++i) keys.push_at(later, ' ');
    edit_gauge_alarm(session);
    Commands expected{"@36DA"};
    // Only the first write uses up the read-back tries. Once they have failed, the two limits are
    // still sent, once each and without a read-back.
    expected.insert(expected.end(), std::size_t(kReadBackTries), "$362");
    expected.push_back("@36HI+20.000");
    expected.push_back("@36LO-30.000");
    EXPECT_EQ(take_commands(), expected);
    // Five boxes, one for each of the five spaces queued above.
    for (const char* text : {"Module does not answer", "Ch0 Alarm state setting error", "High alarm setting error",
                             "Low alarm setting error", "Alarm setting is complete"})
        EXPECT_TRUE(frame_with(22, 17, text)) << text;
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(GaugeTest, ExcitationOutput)
{
    struct Case {
        const char* typed;
        std::vector<int> last_keys;
        Commands sent;
        const char* shown;
        float stored;
    };
    // Enter and Down both accept the typed value, while Up leaves the field without writing. For
    // -10 the record keeps what was sent, but the screen shows what the module reports, so the two
    // differ.
    const Case cases[] = {
        {"7.5", {key::Enter}, {"$367+07.500", "$362"}, "   7.5000 V", 7.5f},
        {"-10", {key::Down}, {"$367-10.000", "$362"}, "   0.0000 V", -10.0f},  // the module stops at 0 V
        {"10.5", {key::Enter, key::Esc}, {}, "   5.0000 V", 5.0f},             // refused, then given up
        {"7", {key::Up}, {}, "   5.0000 V", 5.0f},
    };
    for (const Case& c : cases) {
        choose("model=6836 address=0x36 range=0x01 value=0 output=5\n", 0x36);
        // Left from the first tab wraps round to the last one, "A/O setting".
        press({key::Left, key::Enter});
        type(c.typed);
        for (int k : c.last_keys) press(k);
        keys.push_at(clock.now() + 2 * kSecond, key::Esc);
        dispatch_setup_program(session);
        const Commands sent = take_commands();
        Commands written;
        // Keeps the excitation write and its read-back and drops the menu's live reads, whose
        // number depends on timing.
        for (const std::string& s : sent)
            if (s.rfind("$367", 0) == 0 || s == "$362") written.push_back(s);
        EXPECT_EQ(written, c.sent) << c.typed;
        expect_text(last_frame(), 20, 9, c.shown);
        EXPECT_FLOAT_EQ(module_record(0x36).scaling_limits[3], c.stored) << c.typed;
    }
}

TEST_F(GaugeTest, ExcitationTheModuleNeverTookStaysOutOfTheTable)
{
    choose("model=6836 address=0x36 range=0x01 value=0 output=5\n", 0x36);
    module_at(0x36).faults.no_reply = true;
    press({key::Left, key::Enter});
    type("7.5");
    press(key::Enter);
    const platform::Nanos later = clock.now() + 60 * kSecond;
    keys.push_at(later, ' ');       // the read-back's report
    // Both keys are due at the same moment and are taken in the order pushed, so the space must
    // come first to close the report before Esc leaves the menu.
    keys.push_at(later, key::Esc);  // the menu
    dispatch_setup_program(session);
    // The menu sends "$36F" before and after the page, but with no answer to it no live reads
    // follow, so the whole list can be compared exactly.
    Commands expected{"$36F", "$367+07.500"};
    expected.insert(expected.end(), std::size_t(kReadBackTries), "$362");
    expected.push_back("$36F");
    EXPECT_EQ(take_commands(), expected);
    EXPECT_TRUE(frame_with(22, 17, "Module does not answer"));
    // The record takes a new value only when the module has answered the read-back; here it keeps
    // the 5 V from before.
    EXPECT_FLOAT_EQ(module_record(0x36).scaling_limits[3], 5.0f);
}

}  // namespace
