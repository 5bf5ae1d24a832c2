// The search against the simulated network: the probe of 00, the scan, identification and the
// family reads, the screens and the key that stops a scan.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/line.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "network/identify.hpp"
#include "network/link_settings.hpp"
#include "network/search.hpp"
#include "screen/network_fixture.hpp"

namespace {

using network_test::NetworkTest;

// Runs startup_search and interactive_search against a simulated network described in text lines,
// then inspects the module table, the address list, the simulated clock and the frames drawn. A
// test sets up the network and queues its keys first, because the prompt and the scan read them
// while the search runs. A search returns 1 when it listed modules, -1 when it ran and found none,
// and 0 when the line could not be opened or the prompt was left with Esc. The later tests check
// how a module without a usable name is named from its range code, or refused.
std::string name_of(int address) { return std::string(module_record(address).name); }

constexpr platform::Nanos kSecond = 1'000'000'000;

TEST_F(NetworkTest, ModuleWithoutChecksumIsFoundOnTheRetry)
{
    use_network("model=6831 address=0x05 range=0x05\n");
    EXPECT_EQ(startup_search(), 1);
    EXPECT_EQ(listed(), (std::vector<int>{5}));
    EXPECT_EQ(Program.module_count, 1);
    const ModuleRecord& r = module_record(5);
    EXPECT_EQ(r.present, 1);
    EXPECT_EQ(name_of(5), "6831");
    // The model code is the last two digits of the name: 6831 gives 31.
    EXPECT_EQ(r.model_code, 31);
    EXPECT_EQ(r.range_code, 0x05);
    EXPECT_EQ(r.checksum, 0);
    // Set only for a module that answered the probe of 00 in its INIT* state; this one answered at
    // its own address.
    EXPECT_EQ(r.answers_at_00, 0);
}

TEST_F(NetworkTest, ModuleWithChecksumIsFoundAndRecordedWithIt)
{
    use_network("model=6833 address=0x20 range=0x20 checksum=on\n");
    EXPECT_EQ(startup_search(), 1);
    EXPECT_EQ(listed(), (std::vector<int>{0x20}));
    EXPECT_EQ(module_record(0x20).checksum, 1);
    EXPECT_EQ(name_of(0x20), "6833");
}

TEST_F(NetworkTest, InitModuleIsListedFirstAtItsOwnAddressAndSkippedThere)
{
    use_network(
        "model=6832 address=0x0A range=0x08\n"
        "model=6831 address=0x12 range=0x05 checksum=on init=on\n"
        "model=6831 address=0x30 range=0x0E\n");
    EXPECT_EQ(startup_search(), 1);
    // Module 0x12 answers the probe of 00, which runs before the scan, so it leads the list. The
    // scan must not add it again between 0x0A and 0x30.
    EXPECT_EQ(listed(), (std::vector<int>{0x12, 0x0A, 0x30}));
    const ModuleRecord& r = module_record(0x12);
    EXPECT_EQ(r.answers_at_00, 1);
    EXPECT_EQ(r.checksum, 1);
    EXPECT_EQ(r.range_code, 0x05);
    EXPECT_EQ(name_of(0x12), "6831");
}

// A module answering at 00 without checksum is either really at 00 or in its INIT* state; asking it
// to switch its checksum on tells which, and the change is put back.
struct AtZeroCase {
    const char* line;
    // Expected flag: 0 for a module whose address really is 00, 1 for one in its INIT* state.
    int answers_at_00;
};

// Built on NetworkFixture rather than NetworkTest, because TestWithParam already brings in
// ::testing::Test and a second copy of that base would be ambiguous.
class AtZeroTest : public ::testing::TestWithParam<AtZeroCase>, public network_test::NetworkFixture {};

TEST_P(AtZeroTest, ProbeOfZeroTellsTheStateAndLeavesTheConfiguration)
{
    use_network(GetParam().line);
    // Taken before the search, since the probe switches the checksum on and back and the two
    // formats must match in the end.
    const std::uint8_t format_before = net->module(0).format;
    EXPECT_EQ(startup_search(), 1);
    EXPECT_EQ(listed(), (std::vector<int>{0}));
    EXPECT_EQ(module_record(0).answers_at_00, GetParam().answers_at_00);
    EXPECT_EQ(module_record(0).checksum, 0);
    clock.advance(kSecond);  // any EEPROM write is over
    // Brings the module up to the advanced time, so that a change still waiting would take effect
    // before the format is compared.
    net->module(0).settle(clock.now());
    EXPECT_EQ(net->module(0).format, format_before);
    EXPECT_FALSE(net->module(0).change_pending());
}

// The two lines differ only in init=on, so the expected flag can come from nothing but the probe's
// checksum request.
INSTANTIATE_TEST_SUITE_P(States, AtZeroTest,
                         ::testing::Values(AtZeroCase{"model=6831 address=0x00 range=0x0E\n", 0},
                                           AtZeroCase{"model=6831 address=0x00 range=0x0E init=on\n", 1}));

TEST_F(NetworkTest, HighestAddressZeroProbesOnlyZero)
{
    use_network("model=6831 address=0x01\nmodel=6832 address=0x02 range=0x08\n");
    // The answer to the prompt for the highest address. With 0 the scan has no addresses left
    // after the probe, so modules 1 and 2 stay unseen.
    type("0");
    press(key::Enter);
    EXPECT_EQ(interactive_search(), -1);
    EXPECT_EQ(module_record(1).present, 0);
    EXPECT_EQ(Program.module_count, 0);
}

TEST_F(NetworkTest, HighestAddressPromptRefusesAbove255AndLeavesWithEsc)
{
    use_network("model=6831 address=0x01\n");
    type("300");
    press(key::Enter);
    press(key::Esc);
    EXPECT_EQ(interactive_search(), 0);
    // The single bell is for 300, which is above 255. The prompt stays open after it, and Esc then
    // ends the search with 0.
    EXPECT_EQ(backend.bells, 1);
    // What the prompt showed while it waited.
    EXPECT_TRUE(frame_showed(13, 5, "Highest scanned address (0 to 255) ="));
    EXPECT_TRUE(frame_showed(18, 8, " Communication Port = COM1"));
    EXPECT_TRUE(frame_showed(18, 9, " Baudrate           = 9600  "));
    expect_text(3, 25, "Please input a decimal number ..");
}

TEST_F(NetworkTest, KeyDuringTheScanStopsAfterTheAddressAndWaitsForOneMore)
{
    use_network("model=6831 address=0x01\nmodel=6831 address=0xC0 range=0x0E\n");
    keys.push_typeahead_at(2 * kSecond, 'x');  // pressed while the scan runs
    press('y');                                // the key that ends it
    EXPECT_EQ(startup_search(), 1);
    // Module 0xC0 would have been listed too had the scan run on; the time limit below confirms
    // that it stopped soon after the key at 2 seconds.
    EXPECT_EQ(listed(), (std::vector<int>{1}));
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_LT(clock.now(), 3 * kSecond);
}

TEST_F(NetworkTest, EmptyNetworkFindsNothingAndKeepsTheListState)
{
    Program.module_count = 7;
    Program.list_page = 0;
    EXPECT_EQ(startup_search(), -1);
    // The planted count of 7 survives a startup search that finds nothing, although the list
    // itself is empty.
    EXPECT_EQ(Program.module_count, 7);
    EXPECT_EQ(list_address(0), -1);
}

TEST_F(NetworkTest, LineThatCannotBeOpenedMeansNoSearch)
{
    use_network("model=6831 address=0x01\n");
    // Selects a port that cannot be opened here. Both searches then return 0, not the -1 of a
    // search that ran, and record no module.
    Program.link.com_port = 2;
    EXPECT_EQ(startup_search(), 0);
    EXPECT_EQ(interactive_search(), 0);
    EXPECT_EQ(module_record(1).present, 0);
}

// Modules that do not say their name are named from their range.
struct RangeNameCase {
    // An empty name= makes the simulated module answer without a name, which is what forces the
    // lookup by range.
    const char* line;
    int address;
    const char* name;
    int model_code;
};

class RangeNameTest : public ::testing::TestWithParam<RangeNameCase>, public network_test::NetworkFixture {};

TEST_P(RangeNameTest, NameComesFromTheRange)
{
    use_network(GetParam().line);
    ASSERT_EQ(startup_search(), 1);
    EXPECT_EQ(listed(), (std::vector<int>{GetParam().address}));
    EXPECT_EQ(name_of(GetParam().address), GetParam().name);
    EXPECT_EQ(module_record(GetParam().address).model_code, GetParam().model_code);
}

// For example range 0x0D leads to 6832 and range 0x12 to 6831, and the model code follows from the
// name found. Modules with init=on are still listed at their own address, such as 0x33, although
// they answer at 00.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeNameTest,
    ::testing::Values(RangeNameCase{"model=6876 address=0x76 name=\n", 0x76, "6876", 76},
                      RangeNameCase{"model=6878 address=0x78 name=\n", 0x78, "6878", 78},
                      RangeNameCase{"model=6832 address=0x0B range=0x0D name=\n", 0x0B, "6832", 32},
                      RangeNameCase{"model=6831 address=0x0C range=0x12 name=\n", 0x0C, "6831", 31},
                      RangeNameCase{"model=6833 address=0x21 range=0x2B checksum=on name=\n", 0x21, "6833", 33},
                      RangeNameCase{"model=6841 address=0x41 range=0x31 name=\n", 0x41, "6841", 41},
                      // The counter ranges name the counter module too.
                      RangeNameCase{"model=6890 address=0x90 name=\n", 0x90, "6890", 90},
                      RangeNameCase{"model=6890 address=0x00 init=on name=\n", 0x00, "6890", 90},
                      RangeNameCase{"model=6876 address=0x33 init=on name=\n", 0x33, "6876", 76}));

// The table itself, on records the simulator cannot produce: codes without a name of their own leave
// the name as it was.
TEST_F(NetworkTest, NameFromRangeLeavesCodesWithoutANameAlone)
{
    struct Case {
        int range;
        int subtype;
        const char* name;
    };
    // The codes sit on both sides of each change of name: 0x06 and 0x07, 0x0D and 0x0E, 0x14 and
    // 0x15, 0x2B and 0x2C. The subtype matters at 0x40, where 2 gives 6872 but 6 gives no name.
    const Case cases[] = {
        {0x00, 0, "6831"}, {0x06, 0, "6831"}, {0x07, 0, "6832"}, {0x0D, 0, "6832"}, {0x0E, 0, "6831"},
        {0x14, 0, "6831"}, {0x15, 0, "6833"}, {0x2B, 0, "6833"}, {0x2C, 0, "6841"}, {0x32, 0, "6841"},
        {0x33, 5, "6871"}, {0x40, 2, "6872"}, {0x40, 6, "old"},  {0x41, 0, "old"},  {0x44, 0, "old"},
        {0x4F, 0, "old"},  {0x50, 0, "6890"}, {0x52, 0, "6890"}, {0x53, 0, "old"},  {0xFF, 0, "old"},
    };
    for (const auto& c : cases) {
        ModuleRecord& r = module_record(0x42);
        // Written afresh for each case because they share one record; otherwise the name from the
        // case before would pass for an unchanged one.
        std::strcpy(r.name, "old");
        r.range_code = std::int16_t(c.range);
        r.io_subtype = std::int16_t(c.subtype);
        name_from_range(0x42);
        EXPECT_EQ(name_of(0x42), c.name) << std::hex << c.range;
    }
}

class RefusedNameTest : public ::testing::TestWithParam<const char*>, public network_test::NetworkFixture {};

TEST_P(RefusedNameTest, NameNotOfTheFamilyIsNotListed)
{
    // The same name is given once at address 5 and once at 00 in the INIT* state, so both the scan
    // and the probe have to refuse it.
    use_network(std::string("model=6831 address=0x05 name=") + GetParam() + "\n" +
                "model=6831 address=0x00 init=on name=" + GetParam() + "\n");
    EXPECT_EQ(startup_search(), -1);
    EXPECT_EQ(module_record(5).present, 0);
    EXPECT_EQ(module_record(0).present, 0);
    EXPECT_EQ(module_record(0).answers_at_00, 0);
}

// Against 6831 these differ in the first digit, in the second, in both, or are too short with a
// wrong first character.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest, ::testing::Values("5831", "6931", "7731", "X8"));

TEST_F(NetworkTest, ModuleAtAnotherRateIsNotFound)
{
    use_network("model=6832 address=0xA5 range=0x09 baud=19200\nmodel=6831 address=0x01\n");
    EXPECT_EQ(startup_search(), 1);
    EXPECT_EQ(listed(), (std::vector<int>{1}));
    // Selects 19200 baud. The second search builds its list anew, so only 0xA5 is in it and
    // address 1 is gone.
    Program.link.baud_index = 7;
    EXPECT_EQ(startup_search(), 1);
    EXPECT_EQ(listed(), (std::vector<int>{0xA5}));
}

TEST_F(NetworkTest, InteractiveSearchClearsRecordsAndDrawsItsBox)
{
    use_network("model=6831 address=0x01\nmodel=6831 address=0x03\n");
    // Plants a stale record and a list page other than the first; the search has to clear both.
    std::strcpy(module_record(0x40).name, "6844");
    module_record(0x40).present = 1;
    Program.list_page = 1;
    type("8");
    press(key::Enter);
    // Already waiting when the scan looks for a key, so the scan stops after address 1. Module 3
    // is not listed although the limit typed was 8.
    keys.push_typeahead_at(0, 'x');
    press('y');
    EXPECT_EQ(interactive_search(), 1);
    EXPECT_EQ(listed(), (std::vector<int>{1}));
    EXPECT_EQ(name_of(0x40), "");
    EXPECT_EQ(module_record(0x40).present, 0);
    EXPECT_EQ(Program.module_count, 1);
    EXPECT_EQ(Program.list_page, 0);
    const auto& f = last_frame();
    expect_text(f, 12, 5, " Scanned address = ");
    expect_text(f, 15, 9, " Communicate Port = COM1");
    expect_text(f, 15, 10, " Baudrate         = 9600  ");
    expect_text(f, 31, 5, "  1 (Dec)  ");
    expect_text(f, 32, 6, "01 (Hex)  ");
    // Columns 31 to 41 are the 11 cells of "  1 (Dec)  ", padding included.
    expect_colours(f, 31, 41, 5, 0, 7);
    // The box is gone afterwards.
    expect_text(12, 5, std::string(19, ' '));
}

TEST_F(NetworkTest, StartupScreenShowsPortRateAndCounter)
{
    use_network("model=6831 address=0x01\n");
    // Stops the scan at address 1, which fixes the counter value expected below; 'y' then ends the
    // wait.
    keys.push_typeahead_at(0, 'x');
    press('y');
    EXPECT_EQ(startup_search(), 1);
    // The frame the stop key's wait presented: the scan screen with its counter at address 1.
    const auto& f = last_frame();
    expect_text(f, 28, 9, "Scanning for TAVO modules ..");
    expect_text(f, 28, 16, "Communication port = COM1");
    expect_text(f, 28, 17, "Baudrate           = 9600  ");
    expect_text(f, 22, 21, "    <Press any key to stop scan>");
    expect_text(f, 46, 12, "  1 (Dec)  ");
    expect_text(f, 46, 13, " 01 (Hex)  ");
    expect_colours(f, 46, 56, 12, 14, 1);
}

}  // namespace
