// The counter module's pages against the simulated network: the module-setting write in each mode,
// the filter, trigger-level and display pages on the wire and in the module, and the live readings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "link/counter_commands.hpp"
#include "link/display_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "model/keycodes.hpp"
#include "platform/clock.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/common/address_field.hpp"
#include "setup/counter/counter_settings.hpp"
#include "setup/counter/counter_setup.hpp"

namespace {

using Commands = std::vector<std::string>;

// A page function runs to its end inside the test body, so the keys it will need are queued before
// the call. The usual order is choose() to set up the network and pick a module, take_commands()
// to drop the traffic so far, the keys, the page, and then the checks on the wire, the frames, the
// module record and the module itself.
class CounterPagesTest : public setup_test::SetupTest {
protected:
    // Puts the setup requests back to their defaults, so that one left pending by a page does not
    // reach whatever uses the session next.
    ~CounterPagesTest() override { session.requests = SetupRequests{}; }

    // Keys pressed some seconds on, once the write and its read-backs are over.
    void press_later(std::initializer_list<int> codes, int seconds = 60)
    {
        // The due time is taken once, from the clock at the moment of the call, so all the keys
        // share it and the call belongs before the page runs. The long long factor keeps the
        // product out of int: 60 seconds is 60,000,000,000 ns.
        const platform::Nanos at = platform::clock().now() + seconds * 1'000'000'000LL;
        for (int k : codes) keys.push_at(at, k);
    }

    // The commands sent, each run of one repeated read-back kept once.
    Commands sent_once()
    {
        Commands out;
        // A command is compared only with the last one kept: $202, $202, $2041, $202 becomes $202,
        // $2041, $202. Repeats that follow one another are lost, so tests that must prove a
        // command went out just once use take_commands() directly.
        for (const auto& c : take_commands())
            if (out.empty() || out.back() != c) out.push_back(c);
        return out;
    }
};

TEST_F(CounterPagesTest, ModuleSettingWritesItsModesConfiguration)
{
    const struct {
        const char* module;
        // Where choose() finds the module. With init=on it differs from the address on the wire,
        // which is 00.
        int address;
        std::vector<int> keys;
        // The write carries the current address, the new address, the range code, 06 and the
        // format byte: %3240520600 goes to 32, makes it 40, keeps range 52 and sets format 00. The
        // read-back that follows uses the new address, hence $402.
        Commands wire;
        int new_address;
    } cases[] = {
        // Counter mode in its INIT* state: gate Low -> High, checksum on. The gate goes to 00 as every
        // command to an INIT* module does, without a checksum.
        {"model=6890 address=0x30 range=0x50 gate=off init=on",
         0x30,
         {key::Down, key::Down, key::Enter, key::Down, key::Enter, key::Down, key::Enter, key::Down, key::Enter},
         {"%0030500640", "$002", "$00A1"},
         0x30},
        // Frequency mode: the 1 s gate is format bit 2; there is no gate command.
        {"model=6890 address=0x31 range=0x51",
         0x31,
         {key::Down, key::Down, key::Enter, key::Down, key::Enter, key::Down, key::Esc},
         {"%3131510604", "$312"},
         0x31},
        // Rpm mode has no gate field; a new address 64 (40H).
        {"model=6890 address=0x32 range=0x52", 0x32, {'6', '4', key::Enter, key::Esc}, {"%3240520600", "$402"}, 0x40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        choose(std::string(c.module) + "\n", c.address);
        // Drops what choose() sent, so that the comparison below starts with the page's own first
        // command.
        take_commands();
        for (int k : c.keys) keys.push(k);
        press({'y'});
        // This key is for the completion box. It must come late, because the read-backs after the
        // write take keys typed ahead and the box would then wait without one.
        press_later({' '});
        counter_module_setting(session);
        EXPECT_EQ(sent_once(), c.wire);
        // The session has to follow the module to its new address, or the next page would talk to
        // the old one; only the rpm case, 32H to 40H, really moves.
        EXPECT_EQ(session.old_address, c.new_address);
        EXPECT_TRUE(frame_with(22, 17, "Configuration is successful"));
        EXPECT_EQ(module_record(c.new_address).present, 1);
    }
    // The rpm module moved: at its new address in the module and the list, its old record cleared.
    ModuleConfiguration conf;
    // A read at the new address shows that the module itself moved and not just the program's
    // record. ASSERT stops here on failure, since conf would hold nothing worth comparing.
    ASSERT_EQ(read_configuration(0x40, conf), 1);
    EXPECT_EQ(conf.range_code, 0x52);
    EXPECT_EQ(module_record(0x32).present, 0);
    const std::vector<int> list = listed();
    // Exactly one entry: a move replaces the old address in the list and adds no duplicate.
    EXPECT_EQ(std::count(list.begin(), list.end(), 0x40), 1);
    EXPECT_EQ(std::count(list.begin(), list.end(), 0x32), 0);
}

// Uses the same keys as the INIT* case above, but looks at what the write leaves behind instead of
// the commands.
TEST_F(CounterPagesTest, GateAndChecksumLandInTheModuleAndItsRecord)
{
    choose("model=6890 address=0x30 range=0x50 gate=off init=on\n", 0x30);
    press({key::Down, key::Down, key::Enter, key::Down, key::Enter, key::Down, key::Enter, key::Down, key::Enter, 'y'});
    press_later({' '});
    counter_module_setting(session);
    const ModuleRecord& r = module_record(0x30);
    EXPECT_EQ(r.gate_level, 1);
    EXPECT_EQ(r.checksum, 1);
    // 40H is the last byte of the write %0030500640; here it stands for the checksum being on.
    EXPECT_EQ(module_at(0x30).format, 0x40);
    // Starting from -1, a value no gate level has, a read that reports success without filling it
    // in still fails the check.
    int gate = -1;
    ASSERT_EQ(read_gate_level(0x30, gate), 1);
    EXPECT_EQ(gate, 1);
}

TEST_F(CounterPagesTest, ConfirmationByModeAndNoSendsNothing)
{
    const struct {
        const char* module;
        int address;
        const char* third_label;
        // Padded with blanks to the width the page draws, so the check also covers the cells after
        // the text.
        const char* third_value;
    } cases[] = {
        {"model=6890 address=0x30 range=0x50 gate=off", 0x30, "Enable gate   :", "Low     "},
        {"model=6890 address=0x31 range=0x51 format=0x04", 0x31, "Frequency gate:", "1 sec   "},
        {"model=6890 address=0x32 range=0x52", 0x32, "Max. count    :", "65535 rpm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        choose(std::string(c.module) + "\n", c.address);
        take_commands();
        // Esc leaves the form for the question; x is neither answer, so it rings once and the
        // question stays; n then ends the page with nothing sent.
        press({key::Esc, 'x', 'n'});
        // The bell count runs on over the cases, so only the difference belongs to this one.
        const int bells = backend.bells;
        counter_module_setting(session);
        EXPECT_EQ(take_commands(), Commands{});
        EXPECT_EQ(backend.bells - bells, 1);
        const auto& f = backend.frames.back();
        char address[16];
        // Decimal in three places, then hex: 30H gives " 48(30H)".
        std::snprintf(address, sizeof address, "%3d(%02XH)", c.address, c.address);
        expect_text(f, 12, 10, "Address       :");
        expect_text(f, 28, 10, address);
        expect_text(f, 12, 12, c.third_label);
        expect_text(f, 28, 12, c.third_value);
        expect_text(f, 12, 17, "Write setting to EEPROM of the module (Y/N)?");
    }
}

TEST_F(CounterPagesTest, FilterPageSendsLevelsWidthsAndStateWithReadBacks)
{
    choose("model=6890 address=0x20 range=0x50\n", 0x20);
    take_commands();
    // Levels 3.5 and 1.2; widths 100 and 65535; filter Enable; Esc on the high level.
    press({'3', '.', '5', key::Enter, '1', '.',        '2',        key::Enter, '1',        '0',      '0', key::Enter,
           '6', '5', '5', '3',        '5', key::Enter, key::Enter, key::Down,  key::Enter, key::Esc, 'y'});
    press_later({' '});
    counter_filter_setting(session);
    // Levels go out in tenths as two digits, 3.5 as 35 and 1.2 as 12, and widths as five digits,
    // 100 as 00100. The configuration ($202) is read after each level, but only once after the two
    // widths, and again after the filter state.
    EXPECT_EQ(sent_once(), (Commands{"$200H", "$201H", "$200L", "$201L", "$204",  // the page's reads
                                     "$201H35", "$202", "$201L12", "$202", "$200H00100", "$200L65535", "$202", "$2041",
                                     "$202", "$200H", "$201H", "$200L", "$201L", "$204"}));  // read back
    EXPECT_TRUE(frame_with(22, 17, "Configuration is completed"));
    const ModuleRecord& r = module_record(0x20);
    // Index 0 is the high level and 1 the low. The float comparison allows for rounding, as 1.2
    // has no exact binary form.
    EXPECT_FLOAT_EQ(r.trigger_level[0], 3.5f);
    EXPECT_FLOAT_EQ(r.trigger_level[1], 1.2f);
    EXPECT_EQ(r.min_width[0], 100u);
    EXPECT_EQ(r.min_width[1], 65535u);
    EXPECT_EQ(r.filter_on, 1);
}

// With photo input the level commands ($201H, $201L) are neither read nor written. Fields passed
// with Down are still sent: the low width goes out as the 00010 it was read with.
TEST_F(CounterPagesTest, FilterPageOfPhotoInputSkipsTheLevels)
{
    choose("model=6890 address=0x20 range=0x50 signal=photo width_high=40\n", 0x20);
    take_commands();
    // Widths first: high 200, low passed, state passed; Esc; y.
    press({'2', '0', '0', key::Enter, key::Down, key::Down, key::Esc, 'y'});
    press_later({' '});
    counter_filter_setting(session);
    EXPECT_EQ(sent_once(), (Commands{"$200H", "$200L", "$204", "$200H00200", "$200L00010", "$202", "$2040", "$202",
                                     "$200H", "$200L", "$204"}));
}

TEST_F(CounterPagesTest, FilterWidthOfOneIsRefusedWithoutSending)
{
    choose("model=6890 address=0x20 range=0x50 signal=photo\n", 0x20);
    take_commands();
    // The space for the failure box can be queued at once, because nothing is sent after the y and
    // no read-back is there to swallow it.
    press({key::Down, '1', key::Enter, key::Esc, 'y', ' '});
    counter_filter_setting(session);
    // The unchanged high width of 10 would be acceptable, yet it is not sent either: both widths
    // are checked before the first write.
    EXPECT_EQ(take_commands(), (Commands{"$200H", "$200L", "$204"}));
    EXPECT_TRUE(frame_with(22, 17, "Filter setting failure"));
    std::uint32_t w = 0;
    ASSERT_EQ(read_min_width(0x20, kLowLevel, w), 1);
    // The low width is still the module's own 10 us, not the 1 that was typed.
    EXPECT_EQ(w, 10u);
}

TEST_F(CounterPagesTest, FilterWidthsAtTheEdgesOfWhatTheModuleTakes)
{
    // The module counts 2 to 65535 us: the widths at both ends go out, one beyond either end (the page
    // takes a high width up to 262001) is refused with nothing of the filter sent.
    struct Case {
        const char* high;
        const char* low;
        // Also tells the outcome: a list of only the three opening reads marks a refused case.
        Commands sent;
        std::uint32_t high_now, low_now;
    };
    // The refused cases end with 10 and 10 although the case before may have left 65535, because
    // choose() sets the module up afresh each time.
    const Case cases[] = {
        {"2",
         "2",
         {"$200H", "$200L", "$204", "$200H00002", "$200L00002", "$202", "$2040", "$202", "$200H", "$200L", "$204"},
         2u,
         2u},
        {"65535",
         "65535",
         {"$200H", "$200L", "$204", "$200H65535", "$200L65535", "$202", "$2040", "$202", "$200H", "$200L", "$204"},
         65535u,
         65535u},
        {"262001", "10", {"$200H", "$200L", "$204"}, 10u, 10u},
        {"65536", "10", {"$200H", "$200L", "$204"}, 10u, 10u},
        {"10", "65536", {"$200H", "$200L", "$204"}, 10u, 10u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.high) + " " + c.low);
        choose("model=6890 address=0x20 range=0x50 signal=photo\n", 0x20);
        take_commands();
        type(c.high);
        press(key::Enter);
        type(c.low);
        press({key::Enter, key::Esc, 'y'});
        press_later({' '});
        counter_filter_setting(session);
        EXPECT_EQ(sent_once(), c.sent);
        // Three commands mean that only the opening reads went out, and just then the failure box
        // must appear.
        EXPECT_EQ(frame_with(22, 17, "Filter setting failure") != nullptr, c.sent.size() == 3u);
        std::uint32_t high = 0, low = 0;
        ASSERT_EQ(read_min_width(0x20, kHighLevel, high), 1);
        ASSERT_EQ(read_min_width(0x20, kLowLevel, low), 1);
        EXPECT_EQ(high, c.high_now);
        EXPECT_EQ(low, c.low_now);
        // frame_with() searches the frames collected so far, so a failure box left from one case
        // would satisfy the check of the next.
        backend.frames.clear();
    }
}

TEST_F(CounterPagesTest, SignalInputSendsTheChoiceAndTheGateOnlyInCounterMode)
{
    // The choice goes out even when the list is left with Esc; the configuration is read back, and a
    // module in counter mode gets its gate level again.
    struct Case {
        const char* module;
        int address;
        std::vector<int> keys;
        Commands sent;
        int signal;
    };
    // The digit after B is the input, 0 for TTL and 1 for photo; the one after A is the gate
    // level, sent back as the module had it: gate=on gives $30A1, gate=off on the INIT* module
    // gives $00A0.
    const Case cases[] = {
        {"model=6890 address=0x31 range=0x51", 0x31, {key::Down, key::Enter}, {"$31B1", "$312"}, 1},
        {"model=6890 address=0x32 range=0x52 signal=photo", 0x32, {key::Up, key::Enter}, {"$32B0", "$322"}, 0},
        {"model=6890 address=0x31 range=0x51 signal=photo", 0x31, {key::Esc}, {"$31B1", "$312"}, 1},
        {"model=6890D address=0x33 range=0x51 display=1", 0x33, {key::Down, key::Enter}, {"$33B1", "$332"}, 1},
        {"model=6890 address=0x30 range=0x50 gate=on", 0x30, {key::Down, key::Enter}, {"$30B1", "$302", "$30A1"}, 1},
        {"model=6890 address=0x30 range=0x50 gate=off init=on",
         0x30,
         {key::Down, key::Enter},
         {"$00B1", "$002", "$00A0"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        choose(std::string(c.module) + "\n", c.address);
        take_commands();
        for (int k : c.keys) press(k);
        counter_signal_input(session);
        EXPECT_EQ(sent_once(), c.sent);
        EXPECT_EQ(session.working.input_signal, c.signal);
        EXPECT_EQ(module_record(c.address).input_signal, c.signal);
        // Without this wait the read below could meet a module still busy with its EEPROM and fail
        // for that reason alone.
        clock.sleep_until(clock.now() + 5'000'000'000LL);  // the module's EEPROM write after the last command
        int now = -1;
        ASSERT_EQ(read_input_signal(c.address, now), 1);
        EXPECT_EQ(now, c.signal);
        EXPECT_FALSE(frame_with(22, 17, "Counter input setting is fail."));
    }
    // The list: TTL and photo input in the box at (41, 9), the current one marked.
    const screen_test::Frame* list = frame_with(42, 11, "Photo input");
    // The pointer is dereferenced below, so a missing frame must end the test here.
    ASSERT_TRUE(list);
    expect_text(*list, 42, 10, "TTL input  ");
    // The two corners fix the size of the box: (41, 9) and (58, 12) leave rows 10 and 11 for the
    // two choices.
    EXPECT_EQ(list->cell(41, 9).ch, 0xDA);
    EXPECT_EQ(list->cell(58, 12).ch, 0xD9);
}

TEST_F(CounterPagesTest, RefusedSignalInputKeepsTheOldChoice)
{
    choose("model=6890 address=0x30 range=0x50\n", 0x30);
    take_commands();
    // Set only after choose(), which needs the module to answer.
    module_at(0x30).faults.no_reply = true;
    press({key::Down, key::Enter, ' '});
    counter_signal_input(session);
    // The full list, not sent_once(): the command is not repeated, and no configuration or gate
    // command follows the silence.
    EXPECT_EQ(take_commands(), (Commands{"$30B1"}));
    EXPECT_TRUE(frame_with(22, 17, "Counter input setting is fail."));
    // The list was left on photo input, so the working value must fall back to 0 along with the
    // record.
    EXPECT_EQ(session.working.input_signal, 0);
    EXPECT_EQ(module_record(0x30).input_signal, 0);
}

TEST_F(CounterPagesTest, ThresholdPageSendsBothLevelsAndReadsThemBack)
{
    choose("model=6890 address=0x23 range=0x51\n", 0x23);
    take_commands();
    press({'3', key::Enter, '0', '.', '5', key::Enter, key::Esc, 'y'});
    press_later({' '});
    counter_threshold_setting(session);
    // The typed 3 goes out as 30 and 0.5 as 05. Each level has its own configuration read before
    // the next command, and both levels are read back at the end.
    EXPECT_EQ(sent_once(), (Commands{"$231H30", "$232", "$231L05", "$232", "$231H", "$231L"}));
    EXPECT_TRUE(frame_with(22, 17, "Configuration is completed"));
    float high = 0, low = 0;
    ASSERT_EQ(read_trigger_level(0x23, kHighLevel, high), 1);
    ASSERT_EQ(read_trigger_level(0x23, kLowLevel, low), 1);
    EXPECT_FLOAT_EQ(high, 3.0f);
    EXPECT_FLOAT_EQ(low, 0.5f);
    EXPECT_FLOAT_EQ(module_record(0x23).trigger_level[1], 0.5f);
}

TEST_F(CounterPagesTest, LedDisplayPageSendsTheSourceAndTheValue)
{
    choose("model=6890D address=0x21 range=0x50 display=1\n", 0x21);
    take_commands();
    // The value refused while the source is CH1; source External input; value 12.5.
    press({key::Down, key::Enter, key::Up, key::Enter, key::Down, key::Enter});
    press_later({key::Down, key::Enter, '1', '2', '.', '5', key::Enter, key::Esc}, 1);  // once the source is written
    counter_led_display(session);
    // The one bell is for the value refused under CH1; the second attempt, with External input as
    // the source, is accepted silently.
    EXPECT_EQ(backend.bells, 1);
    // Source 2 is External input, and the value is sent with three decimals: 12.5 becomes 12.500.
    EXPECT_EQ(take_commands(), (Commands{"$2182", "$21912.500"}));
    expect_text(backend.frames.back(), 33, 6, "Display channel:");
    EXPECT_TRUE(frame_with(53, 6, "External input"));
    EXPECT_EQ(module_record(0x21).led_config, 2);
    int led = -1;
    ASSERT_EQ(read_led_config(0x21, led), 1);
    EXPECT_EQ(led, 2);
}

// No key is queued, so the page has to return by itself on a model without a display.
TEST_F(CounterPagesTest, LedDisplayOfAPlainCounterRingsTwice)
{
    choose("model=6890 address=0x20 range=0x50\n", 0x20);
    take_commands();
    counter_led_display(session);
    EXPECT_EQ(backend.bells, 2);
    EXPECT_EQ(take_commands(), Commands{});
}

TEST_F(CounterPagesTest, LiveReadingsByMode)
{
    const struct {
        const char* module;
        int address;
        // Blank texts matter as well: in rpm mode there is one reading, so the start of row 8 must
        // be empty.
        std::vector<std::pair<std::pair<int, int>, std::string>> texts;  // (x, y), text
    } cases[] = {
        {"model=6890 address=0x20 range=0x50 running0=off count0=4321 count1=17 limit0=50 limit1=70 alarm=1 do=2",
         0x20,
         {{{17, 7}, "0000004321"},
          {{17, 8}, "0000000017"},
          {{30, 7}, "STOP "},
          {{30, 8}, "STOP "},
          {{41, 7}, "ON        "},
          {{41, 8}, "         "},
          {{59, 7}, "1"},
          {{59, 8}, "1"},
          {{30, 19}, "50       "},
          {{30, 20}, "70       "},
          {{60, 19}, "TTL input  "}}},
        {"model=6890D address=0x21 range=0x50 display=1 running0=off count0=45 alarm=momentary limit0=30 limit1=60",
         0x21,
         {{{17, 7}, "0000000045"},
          {{41, 7}, "LOW       "},
          {{41, 8}, "          "},
          {{59, 7}, "1"},
          {{59, 8}, "0"},
          {{4, 19}, "High alarm      :"},
          {{30, 19}, "30       "},
          {{30, 20}, "60       "}}},
        {"model=6890 address=0x22 range=0x51 format=0x04 wobble=off freq0=1234 freq1=50 signal=photo",
         0x22,
         {{{17, 7}, "0000001234"},
          {{29, 7}, "Hz"},
          {{17, 8}, "0000000050"},
          {{29, 8}, "Hz"},
          {{60, 19}, "Photo input"},
          {{21, 13}, "1 sec   "}}},
        {"model=6890 address=0x24 range=0x52 wobble=off rpm=1500",
         0x24,
         {{{17, 7}, "0000001500"},
          {{29, 7}, "rpm"},
          {{3, 8}, "          "},
          {{21, 13}, "65535 rpm  "},
          {{37, 11}, "High level voltage(V)          :"},
          {{69, 11}, "2.4    "}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        choose(std::string(c.module) + "\n", c.address);
        // Esc comes two seconds on, which gives the page time to poll the module and draw the
        // readings before it closes.
        press_later({key::Esc}, 2);
        counter_setup(session);
        // The last frame drawn before the page closed, with the readings in place.
        const auto& f = backend.frames.back();
        for (const auto& [at, text] : c.texts) expect_text(f, at.first, at.second, text);
    }
}

// Lost replies must not end the page: it goes on drawing, with the error text in place of the
// values, until Esc arrives.
TEST_F(CounterPagesTest, LiveReadingsOfASilentModuleShowCommError)
{
    choose("model=6890 address=0x20 range=0x50\n", 0x20);
    module_at(0x20).faults.no_reply = true;
    press_later({key::Esc}, 2);
    counter_setup(session);
    const auto& f = backend.frames.back();
    expect_text(f, 17, 7, "comm error");
    expect_text(f, 17, 8, "comm error");
    // The blanks around the text differ from field to field and are compared as drawn.
    expect_text(f, 41, 8, "comm error   ");
    expect_text(f, 30, 19, "comm error   ");
    expect_text(f, 30, 20, " comm error ");
    expect_text(f, 60, 19, " comm error ");
}

}  // namespace
