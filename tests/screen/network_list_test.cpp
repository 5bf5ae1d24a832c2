// The module list: every column of a line, the headings, paging and the chooser.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "network/module_list.hpp"
#include "screen/screen_fixture.hpp"
#include "shell/toolkit.hpp"

namespace {

using screen_test::ScreenFixture;

// Checks the module list's text, number formats and console cells by filling the global record
// table directly, with no network behind it. The fixture empties the records, the list and its
// counters around each test; add() then writes a record and appends its address to the page table.
// From there a test either compares the strings of module_line_text and format_range_value, or
// draws a page and reads the screen back. Chooser tests queue their keys first, because
// choose_module takes them while it runs. The parameterised suites derive from the same fixture,
// so each case starts from an empty list.
class ListTest : public ::testing::Test, public ScreenFixture {
protected:
    ListTest()
    {
        clear_module_table();
        clear_module_list();
        Program.module_count = 0;
        Program.list_page = 0;
        draw_main_screen();
    }
    // The records, the list and Program are globals that outlive the fixture, so they are emptied
    // again for whatever test runs next in the same process.
    ~ListTest() override
    {
        clear_module_table();
        clear_module_list();
        Program.module_count = 0;
        Program.list_page = 0;
    }

    // Returns the table's own record, not a copy, so fields a test sets afterwards show up in the
    // next module_line_text or draw. The record is found by address, while the list holds
    // addresses in the order of the calls.
    ModuleRecord& add(int address, const char* name, int model, int range)
    {
        ModuleRecord& r = module_record(address);
        r.present = 1;
        // Cuts a name that is too long for the field and still ends it with a null.
        std::snprintf(r.name, sizeof r.name, "%s", name);
        r.model_code = std::int16_t(model);
        r.range_code = std::int16_t(range);
        Program.list_pages[std::size_t(Program.module_count / 16)][std::size_t(Program.module_count % 16)] =
            std::int16_t(address);
        ++Program.module_count;
        return r;
    }

    // Modules at addresses 1..n, all 6831 on range 0x05.
    void add_many(int n)
    {
        for (int a = 1; a <= n; ++a) add(a, "6831", 31, 0x05);
    }

    // The piece of a line at a list position (0..75), as long as the expected text.
    static std::string piece(const std::string& line, std::size_t pos, std::size_t len)
    {
        // Positions count within the line's text; on the screen the line starts at column 3, so
        // position 16 appears at column 19, under "Unit". A position past the end makes substr
        // throw, so check the length first.
        return line.substr(pos, len);
    }
};

TEST_F(ListTest, ThermocoupleLineWithLatchingAlarm)
{
    ModuleRecord& r = add(0x1C, "6831", 31, 0x0E);
    r.alarm_enabled = 1;
    r.alarm_latch = 1;
    r.high_alarm = 120.5f;
    r.low_alarm = -10.0f;
    const std::string line = module_line_text(0x1C);
    // Stops the test here on a wrong length, as every column below is cut by position. 76 is the
    // remark's start, 51, plus its 25 characters.
    ASSERT_EQ(line.size(), 76u);
    // 0x1C is 28: one place for the INIT mark, three for the decimal address, the hex form in
    // brackets, then the name from position 10.
    EXPECT_EQ(line.substr(0, 16), "  28(1CH) 6831  ");
    // The literal is split because a hex escape swallows every hex digit after it: the C of the
    // unit would become part of the escape.
    EXPECT_EQ(piece(line, 16, 5),
              "\xF8"
              "C   ");
    EXPECT_EQ(piece(line, 21, 10), "Latch     ");
    EXPECT_EQ(piece(line, 31, 10), "120.50    ");
    EXPECT_EQ(piece(line, 41, 10), "-10.00    ");
    EXPECT_EQ(piece(line, 51, 25), "T/C Type J               ");
}

TEST_F(ListTest, InitModuleStartsWithAnAsterisk)
{
    // Compared with an ordinary line, only the first character differs; the address keeps its
    // three places.
    ModuleRecord& r = add(0x12, "6831", 31, 0x05);
    r.answers_at_00 = 1;
    EXPECT_EQ(module_line_text(0x12).substr(0, 9), "* 18(12H)");
}

// One module of each family: its name, unit, alarm, limits and remark columns.
struct LineCase {
    const char* what;
    const char* name;
    // The last four go to data_format, io_subtype, scaling_on and slot_type[0]. The model code is
    // given apart from the name: "6834D" is 34 and "7800" is 100.
    int model, range, format, subtype, scaling, slot0;
    // Trailing blanks count in this and the next four texts, as each column is compared at its
    // full width.
    const char* unit;    // 5 characters at position 16
    const char* alarm;   // 10 at 21
    const char* high;    // 10 at 31
    const char* low;     // 10 at 41
    const char* remark;  // 25 at 51
};

class FamilyLineTest : public ListTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(FamilyLineTest, Columns)
{
    const LineCase& c = GetParam();
    ModuleRecord& r = add(0x40, c.name, c.model, c.range);
    r.data_format = std::int16_t(c.format);
    r.io_subtype = std::int16_t(c.subtype);
    r.scaling_on = std::int16_t(c.scaling);
    r.slot_type[0] = std::uint8_t(c.slot0);
    // The same two limits serve every case, so differences in those columns come from the model,
    // range and scaling. Both are exact in binary, which makes -0.25 at one decimal a true tie;
    // the expected text is -0.2.
    r.high_alarm = 1.5f;
    r.low_alarm = -0.25f;
    const std::string line = module_line_text(0x40);
    using screen_test::printable;
    // Padding and then cutting to six gives the whole name column: "6834D" becomes "6834D" and one
    // blank.
    EXPECT_EQ(printable(line.substr(10, 6)), printable((std::string(c.name) + "      ").substr(0, 6))) << c.what;
    EXPECT_EQ(printable(line.substr(16, 5)), printable(c.unit)) << c.what;
    EXPECT_EQ(line.substr(21, 10), c.alarm) << c.what;
    EXPECT_EQ(line.substr(31, 10), c.high) << c.what;
    EXPECT_EQ(line.substr(41, 10), c.low) << c.what;
    EXPECT_EQ(printable(line.substr(51, 25)), printable(c.remark)) << c.what;
}

// A column that does not apply is still ten blanks wide; anything shorter would pull the remark
// away from position 51.
constexpr const char* kNoAlarm = "          ";
constexpr const char* kNoLimit = "          ";

// alarm_enabled stays 0 here, so models with an alarm show "Disable" and the others blanks. The
// data format can replace the unit: 1 gives % and 2 gives HEX, but 3 gives ohms on the 6833 only,
// while a 6831 keeps its range's unit. With range 0x40 the sub-type shows in the remark, as in 1
// for "Relay output". The slot type is shown by its hex digits: 0x37 becomes 7837, and 0 becomes
// "null".
INSTANTIATE_TEST_SUITE_P(
    Families, FamilyLineTest,
    ::testing::Values(LineCase{"6831 mV", "6831", 31, 0x01, 0, 0, 0, 0, "mV   ", "Disable   ", " 1.500    ",
                               "-0.250    ", "+/-50mV                  "},
                      LineCase{"6831 percent", "6831", 31, 0x05, 1, 0, 0, 0, "%    ", "Disable   ", "1.5000    ",
                               "-0.2500   ", "+/-2.5V                  "},
                      LineCase{"6832 hex", "6832", 32, 0x08, 2, 0, 0, 0, "HEX  ", "Disable   ", " 1.500    ",
                               "-0.250    ", "+/-10V                   "},
                      LineCase{"6832 mA", "6832", 32, 0x0D, 0, 0, 0, 0, "mA   ", "Disable   ", " 1.500    ",
                               "-0.250    ", "+/-20mA                  "},
                      LineCase{"6833 ohms", "6833", 33, 0x20, 3, 0, 0, 0, " \xEA   ", kNoAlarm, kNoLimit, kNoLimit,
                               "PT/.00385 +/-100         "},
                      LineCase{"6833 degrees", "6833", 33, 0x2A, 0, 0, 0, 0,
                               "\xF8"
                               "C   ",
                               kNoAlarm, kNoLimit, kNoLimit,
                               "Cu 10\xEA@25\xF8"
                               "C 0 to 120     "},
                      LineCase{"6831 in ohms shows the range unit", "6831", 31, 0x0F, 3, 0, 0, 0,
                               "\xF8"
                               "C   ",
                               "Disable   ", "   1.5    ", "  -0.2    ", "T/C Type K               "},
                      LineCase{"6834D scaled", "6834D", 34, 0x08, 0, 0, 1, 0, "     ", "Disable   ", "   1.5000 ",
                               "  -0.2500 ", "+/-10V                   "},
                      LineCase{"6834D unscaled", "6834D", 34, 0x0B, 0, 0, 0, 0, "mV   ", "Disable   ", "  1.50    ",
                               " -0.25    ", "+/-500mV                 "},
                      LineCase{"6836", "6836", 36, 0x06, 0, 0, 0, 0, "mA   ", kNoAlarm, kNoLimit, kNoLimit,
                               "+/-20mA                  "},
                      LineCase{"6837", "6837", 37, 0x08, 0, 0, 0, 0, "V    ", kNoAlarm, kNoLimit, kNoLimit,
                               "+/-10V                   "},
                      LineCase{"6838M", "6838M", 38, 0x0F, 0, 0, 0, 0,
                               "\xF8"
                               "C   ",
                               kNoAlarm, kNoLimit, kNoLimit, "T/C Type K               "},
                      LineCase{"6841", "6841", 41, 0x31, 0, 0, 0, 0, "mA   ", kNoAlarm, kNoLimit, kNoLimit,
                               "4 to 20 mA output        "},
                      LineCase{"6844", "6844", 44, 0x32, 0, 0, 0, 0, "V    ", kNoAlarm, kNoLimit, kNoLimit,
                               "0 to 10 V output         "},
                      LineCase{"6870", "6870", 70, 0x40, 0, 0, 0, 0, "     ", kNoAlarm, kNoLimit, kNoLimit,
                               "Digital I/O              "},
                      LineCase{"6878", "6878", 78, 0x40, 0, 1, 0, 0, "     ", kNoAlarm, kNoLimit, kNoLimit,
                               "Relay output             "},
                      LineCase{"6876", "6876", 76, 0x40, 0, 4, 0, 0, "     ", kNoAlarm, kNoLimit, kNoLimit,
                               "16 Digital Output        "},
                      LineCase{"6871 sub-type 5", "6871", 71, 0x40, 0, 5, 0, 0, "     ", kNoAlarm, kNoLimit, kNoLimit,
                               "16 Digital Input         "},
                      LineCase{"6890 counter", "6890", 90, 0x50, 0, 0, 0, 0, "     ", "Disable   ", kNoLimit, kNoLimit,
                               "Counter                  "},
                      LineCase{"6890D frequency", "6890D", 90, 0x51, 0, 0, 0, 0, "Hz   ", kNoAlarm, kNoLimit, kNoLimit,
                               "Frequency Input          "},
                      LineCase{"6890 rpm", "6890", 90, 0x52, 0, 0, 0, 0, "     ", kNoAlarm, kNoLimit, kNoLimit,
                               "Rpm       Input          "},
                      LineCase{"7800 with a 7837", "7800", 100, 0x53, 0, 0, 0, 0x37, "     ", kNoAlarm, kNoLimit,
                               kNoLimit, "Slot 0 TAVO-7837         "},
                      LineCase{"7800 with a 7879", "7800", 100, 0x53, 0, 0, 0, 0x79, "     ", kNoAlarm, kNoLimit,
                               kNoLimit, "Slot 0 TAVO-7879         "},
                      LineCase{"7800 without a card", "7800", 100, 0x53, 0, 0, 0, 0x00, "     ", kNoAlarm, kNoLimit,
                               kNoLimit, "Slot 0 null              "}));

struct AlarmCase {
    int model, range, enabled, latch;
    const char* text;
};

class AlarmTextTest : public ListTest, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(AlarmTextTest, AlarmColumn)
{
    const AlarmCase& c = GetParam();
    // The name matches no model, so the expected text has to follow from the model and range
    // codes.
    ModuleRecord& r = add(7, "68xx", c.model, c.range);
    r.alarm_enabled = std::int16_t(c.enabled);
    r.alarm_latch = std::int16_t(c.latch);
    EXPECT_EQ(module_line_text(7).substr(21, 10), c.text);
}

// The enable flag comes first: latch without enable is still "Disable". Model 90 has an alarm
// column on range 0x50 but not on 0x51, even with both flags set, and models 33 and 36 leave it
// blank.
INSTANTIATE_TEST_SUITE_P(
    Alarms, AlarmTextTest,
    ::testing::Values(AlarmCase{31, 0x05, 0, 1, "Disable   "}, AlarmCase{32, 0x08, 1, 0, "Momentary "},
                      AlarmCase{34, 0x08, 1, 1, "Latch     "}, AlarmCase{90, 0x50, 1, 1, "Latch     "},
                      AlarmCase{90, 0x51, 1, 1, "          "}, AlarmCase{33, 0x20, 1, 1, "          "},
                      AlarmCase{36, 0x06, 1, 0, "          "}));

struct LimitCase {
    int range;
    double value;
    const char* text;
};

class LimitFormatTest : public ListTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LimitFormatTest, FormatByRange)
{
    add(9, "6831", 31, GetParam().range);
    // The text is not yet padded to the ten characters of its column. On a failure the range is
    // printed in hex, as the cases below write it.
    EXPECT_EQ(format_range_value(9, GetParam().value), GetParam().text) << std::hex << GetParam().range;
}

// The range sets the number of decimals, and numbers are right-aligned to six characters: 1.25 on
// 0x00 is " 1.250". A longer number keeps all its digits, so -12.5 on 0x01 takes seven. Ranges
// without a limit format, such as 0x07 and 0x40, give an empty string.
INSTANTIATE_TEST_SUITE_P(
    Ranges, LimitFormatTest,
    ::testing::Values(LimitCase{0x00, 1.25, " 1.250"}, LimitCase{0x01, -12.5, "-12.500"}, LimitCase{0x06, 20, "20.000"},
                      LimitCase{0x0D, 4, " 4.000"}, LimitCase{0x30, 4, " 4.000"}, LimitCase{0x32, 10, "10.000"},
                      LimitCase{0x02, 99.5, " 99.50"}, LimitCase{0x03, -250, "-250.00"}, LimitCase{0x0E, 760, "760.00"},
                      LimitCase{0x20, 0, "  0.00"}, LimitCase{0x2B, 120, "120.00"}, LimitCase{0x04, 0.5, "0.5000"},
                      LimitCase{0x0A, -1, "-1.0000"}, LimitCase{0x0F, 1372, "1372.0"}, LimitCase{0x14, 1820, "1820.0"},
                      LimitCase{0x07, 1, ""}, LimitCase{0x15, 1, ""}, LimitCase{0x2C, 1, ""}, LimitCase{0x40, 1, ""},
                      LimitCase{0x50, 1, ""}));

TEST_F(ListTest, ScaledDisplayModuleLimitsHaveFourDecimals)
{
    ModuleRecord& r = add(0x34, "6834D", 34, 0x08);
    r.scaling_on = 1;
    // Nine characters for the number and four blanks, 13 in all. A list line has room for ten, so
    // the last three blanks do not reach it.
    EXPECT_EQ(format_range_value(0x34, 1234.5), "1234.5000    ");
    // With scaling off the same record falls back to the format of range 0x08, three decimals.
    r.scaling_on = 0;
    EXPECT_EQ(format_range_value(0x34, 1.5), " 1.500");
    r.scaling_on = 1;
    r.model_code = 31;  // only the display module scales
    EXPECT_EQ(format_range_value(0x34, 1.5), " 1.500");
}

TEST_F(ListTest, Headings)
{
    draw_list_headings();
    // Nine characters fill columns 3 to 11, which leaves column 12 as the gap checked below.
    expect_text(3, 4, " Address ");
    expect_text(3, 5, " Dec(Hex)");
    expect_text(13, 4, "Model");
    expect_text(19, 4, "Unit");
    expect_text(24, 4, " Alarm   ");
    expect_text(24, 5, " Status  ");
    expect_text(34, 4, "  High   ");
    expect_text(34, 5, "  Limit  ");
    expect_text(44, 4, "  Low    ");
    expect_text(44, 5, "  Limit  ");
    expect_text(54, 4, "          Remark         ");
    expect_colours(3, 11, 4, 0, 3);
    expect_colours(54, 78, 5, 0, 3);
    expect_colours(12, 12, 4, 0, 1);  // between two headings: the blue of the first fill
    expect_colours(79, 79, 4, 7, 1);  // the frame is not touched
}

TEST_F(ListTest, PageShowsLinesAndBlanks)
{
    add_many(17);
    draw_list_page(0);
    expect_text(3, 6, "   1(01H) 6831");
    // Line n of a page is drawn on row 6 + n, so the 16th module lands on row 21, the last row of
    // the list.
    expect_text(3, 21, "  16(10H) 6831");
    expect_colours(3, 78, 6, 15, 1);
    Program.list_page = 1;
    draw_list_page(1);
    expect_text(3, 6, "  17(11H) 6831");
    // The 15 rows after the only module must be overwritten, or modules 2 to 16 of the page drawn
    // before would still be showing.
    for (int y = 7; y <= 21; ++y) expect_text(3, y, std::string(76, ' '));
    expect_colours(3, 78, 21, 15, 1);
}

TEST_F(ListTest, ChooserOnTheLastPageStopsAtItsLastModule)
{
    add_many(17);
    int line = 0;
    press({key::PgDn, key::Down, key::Down, key::Enter});
    EXPECT_EQ(choose_module(line), 17);
    EXPECT_EQ(Program.list_page, 1);
    EXPECT_EQ(line, 0);
}

TEST_F(ListTest, ChooserPageKeysAtTheEdges)
{
    add_many(17);
    draw_list_page(0);
    // The line is passed by reference: it sets where the highlight starts and, after Enter, holds
    // the line chosen.
    int line = 5;
    // PgUp on page 0: the highlight goes to the first line, the page stays.
    press({key::PgUp, key::Enter});
    EXPECT_EQ(choose_module(line), 1);
    EXPECT_EQ(Program.list_page, 0);
    EXPECT_EQ(line, 0);
    // PgDn twice: page 1 once and no further; PgUp back to page 0.
    line = 3;
    press({key::PgDn, key::PgDn, key::PgUp, key::Down, key::Down, key::Enter});
    EXPECT_EQ(choose_module(line), 3);
    EXPECT_EQ(Program.list_page, 0);
    EXPECT_EQ(line, 2);
}

TEST_F(ListTest, ChooserMovesAndHighlights)
{
    add_many(3);
    draw_list_page(0);
    int line = 0;
    press({key::Up, key::Down, key::Down, key::Down, key::Down, key::Esc});
    // Esc returns -1, which cannot be mistaken for an address, as 0 could.
    EXPECT_EQ(choose_module(line), -1);
    EXPECT_EQ(line, 0);  // Esc keeps the caller's line
    // While it waited on the last line (2): that line white on red, the others white on blue.
    const auto& f = last_frame();
    expect_colours(f, 3, 78, 8, 15, 4);
    expect_colours(f, 3, 78, 7, 15, 1);
    expect_text(f, 3, 23, "<UP/DOWN> module select    <PGUP> previous page    <PGDN> next page");
    expect_text(f, 3, 24, "<ESC>  exit                <ENTER> confirm");
    // Esc redraws the line normally.
    expect_colours(3, 78, 8, 15, 1);
}

TEST_F(ListTest, ChooserKeepsALineFromAnEarlierChoiceWithinThePage)
{
    add_many(17);
    Program.list_page = 1;
    draw_list_page(1);
    int line = 9;  // kept from a choice on page 0
    press(key::Enter);
    EXPECT_EQ(choose_module(line), 17);
    EXPECT_EQ(line, 0);
}

class MonoListTest : public ListTest {
protected:
    // Runs after the base constructor has drawn the main screen, so the test draws its page after
    // the change of mode.
    MonoListTest() { set_mode(2); }
};

TEST_F(MonoListTest, HighlightStaysVisible)
{
    add_many(2);
    draw_list_page(0);
    int line = 1;
    press(key::Esc);
    choose_module(line);
    const auto& f = last_frame();
    // In this mode the two kinds of line differ by background alone, without blue or red: the
    // highlighted line, on row 7, is bright on black, and the other is black on light grey.
    expect_colours(f, 3, 78, 7, 15, 0);
    expect_colours(f, 3, 78, 6, 0, 7);
}

}  // namespace
