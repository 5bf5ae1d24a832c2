// What the search reads into the record of each family, and the whole built-in network.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/module_table.hpp"
#include "network/search.hpp"
#include "screen/network_fixture.hpp"

namespace {

using network_test::NetworkTest;

TEST_F(NetworkTest, EveryFamilyFieldIsRead)
{
    // Each line describes one simulated module by its settings. The expectations below compare the
    // records with these values, so a change here needs the matching change there.
    use_network(
        "model=6831 address=0x01 range=0x0E alarm=latch high=120.5 low=-10\n"
        "model=6834D address=0x34 range=0x08 scaling=on module_low=-5 module_high=10 scale_low=-100 "
        "scale_high=500\n"
        "model=6836 address=0x36 output=5.5 do=0x0C alarm=momentary high=30 low=-10\n"
        "model=6838M address=0x3A\n"
        "model=6838 address=0x38 range=0x0F\n"
        "model=6844 address=0x44 checksum=on ch0.range=0x31 ch1.range=0x32 ch2.range=0x30 ch3.range=0x31\n"
        "model=6876 address=0x76\n"
        "model=6890 address=0x90 width_high=100 width_low=200 trigger_high=2.4 trigger_low=0.8 max0=1000 "
        "max1=65535 signal=photo running0=on running1=off gate=on filter=on limit0=500 limit1=123456 "
        "alarm=1\n"
        "model=6890D address=0x91 range=0x51 display=2 format=0x04\n"
        "model=7800 address=0xC8 slot0=7837 slot0.range=0x08 slot0.format=0x01 slot0.mask=0x0F "
        "slot1=7844 slot1.ch0.range=0x31 slot1.ch1.range=0x32 slot2=7878\n");
    ASSERT_EQ(startup_search(), 1);
    // The list is in address order, not in the order of the text, where 0x3A stands before 0x38.
    EXPECT_EQ(listed(), (std::vector<int>{0x01, 0x34, 0x36, 0x38, 0x3A, 0x44, 0x76, 0x90, 0x91, 0xC8}));

    const ModuleRecord& tc = module_record(0x01);
    // The single setting alarm=latch has to set two fields; the 6836 below, with alarm=momentary,
    // sets the first of them and leaves alarm_latch at 0.
    EXPECT_EQ(tc.alarm_enabled, 1);
    EXPECT_EQ(tc.alarm_latch, 1);
    EXPECT_FLOAT_EQ(tc.high_alarm, 120.5f);
    EXPECT_FLOAT_EQ(tc.low_alarm, -10.0f);

    const ModuleRecord& dm = module_record(0x34);
    EXPECT_EQ(dm.model_code, 34);
    EXPECT_EQ(dm.scaling_on, 1);
    // The four limits are stored low pair first: module low, scale low, module high, scale high.
    // The checks go through them as 0, 2, 1, 3, so the indexes are easily misread.
    EXPECT_FLOAT_EQ(dm.scaling_limits[0], -5.0f);
    EXPECT_FLOAT_EQ(dm.scaling_limits[2], 10.0f);
    EXPECT_FLOAT_EQ(dm.scaling_limits[1], -100.0f);
    EXPECT_FLOAT_EQ(dm.scaling_limits[3], 500.0f);
    EXPECT_EQ(dm.alarm_enabled, 0);

    const ModuleRecord& sg = module_record(0x36);
    EXPECT_EQ(sg.model_code, 36);
    EXPECT_EQ(sg.alarm_enabled, 1);
    EXPECT_EQ(sg.alarm_latch, 0);
    // Masked, so that just the two bits given by do=0x0C are compared.
    EXPECT_EQ(sg.do_status & 0x0C, 0x0C);
    EXPECT_FLOAT_EQ(sg.high_alarm, 30.0f);
    EXPECT_FLOAT_EQ(sg.low_alarm, -10.0f);
    // The analog output of 5.5 is kept in the last scaling limit, the same element that holds the
    // upper scale value of a 6834D.
    EXPECT_FLOAT_EQ(sg.scaling_limits[3], 5.5f);

    EXPECT_EQ(module_record(0x3A).has_logger, 1);
    // The 6838M and the 6838 share model code 38, so has_logger is what tells the two records
    // apart here.
    EXPECT_EQ(module_record(0x3A).model_code, 38);
    EXPECT_EQ(module_record(0x38).has_logger, 0);

    const ModuleRecord& ao = module_record(0x44);
    EXPECT_EQ(ao.model_code, 44);
    EXPECT_EQ(ao.checksum, 1);
    // Each channel has its own range; range_code repeats that of channel 0.
    EXPECT_EQ(ao.range_code, 0x31);
    EXPECT_EQ(ao.baud_code, 6);
    EXPECT_EQ(ao.channel_range()[0], 0x31);
    EXPECT_EQ(ao.channel_range()[1], 0x32);
    EXPECT_EQ(ao.channel_range()[2], 0x30);
    EXPECT_EQ(ao.channel_range()[3], 0x31);

    const ModuleRecord& dio = module_record(0x76);
    EXPECT_EQ(dio.range_code, 0x40);
    EXPECT_EQ(dio.io_subtype, 4);
    EXPECT_EQ(dio.data_format, 0);

    const ModuleRecord& ct = module_record(0x90);
    EXPECT_EQ(ct.model_code, 90);
    // For widths and trigger levels index 0 is the high value and 1 the low one, while for counts
    // and limits the index is the counter number.
    EXPECT_EQ(ct.min_width[0], 100u);
    EXPECT_EQ(ct.min_width[1], 200u);
    EXPECT_FLOAT_EQ(ct.trigger_level[0], 2.4f);
    EXPECT_FLOAT_EQ(ct.trigger_level[1], 0.8f);
    EXPECT_EQ(ct.max_count[0], 1000u);
    EXPECT_EQ(ct.max_count[1], 65535u);
    EXPECT_EQ(ct.led_config, -1);  // a 6890 has no display
    EXPECT_EQ(ct.input_signal, 1);
    EXPECT_EQ(ct.counter_running[0], 1);
    EXPECT_EQ(ct.counter_running[1], 0);
    EXPECT_EQ(ct.gate_level, 1);
    EXPECT_EQ(ct.filter_on, 1);
    EXPECT_EQ(ct.alarm_limit[0], 500u);
    // 123456 does not fit in 16 bits and would come back as 57920 if it were cut to them.
    EXPECT_EQ(ct.alarm_limit[1], 123456u);
    EXPECT_EQ(ct.alarm_enabled, 1);

    const ModuleRecord& fq = module_record(0x91);
    EXPECT_EQ(fq.range_code, 0x51);
    EXPECT_EQ(fq.led_config, 2);
    // The description sets no gate by name: format=0x04 has to come back as frequency_gate 1.
    EXPECT_EQ(fq.frequency_gate, 1);

    const ModuleRecord& bu = module_record(0xC8);
    EXPECT_EQ(bu.model_code, 100);
    EXPECT_EQ(bu.range_code, 0x53);
    // A slot type is the last two digits of the model read as hex, so 7837 gives 0x37 and not 37.
    EXPECT_EQ(bu.slot_type[0], 0x37);
    EXPECT_EQ(bu.slot_type[1], 0x44);
    EXPECT_EQ(bu.slot_type[2], 0x78);
    EXPECT_EQ(bu.slot_range[0], 0x08);
    EXPECT_EQ(bu.slot_format[0], 0x01);
    EXPECT_EQ(bu.slot_channel_mask[0], 0x0F);
    EXPECT_EQ(bu.ao_range[1][0], 0x31);
    EXPECT_EQ(bu.ao_range[1][1], 0x32);
    // As with the 6844, the slot's range is that of its channel 0. The mask of 0x0F checked next
    // is not in the description of slot 1, unlike that of slot 0.
    EXPECT_EQ(bu.slot_range[1], 0x31);
    EXPECT_EQ(bu.slot_channel_mask[1], 0x0F);
}

// Modules in their INIT* state are identified at 00 with the same family reads.
TEST_F(NetworkTest, InitStateModulesOfEachKindAreIdentifiedAtZero)
{
    struct Case {
        const char* line;
        int address, model, range;
    };
    const Case cases[] = {
        {"model=6844 address=0x44 init=on ch0.range=0x32", 0x44, 44, 0x32},
        {"model=7800 address=0xC8 init=on slot0=7838", 0xC8, 100, 0x53},
        {"model=6890 address=0x90 init=on width_high=300", 0x90, 90, 0x50},
        {"model=6834D address=0x00 range=0x09 init=on scaling=on", 0x00, 34, 0x09},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this the modules of the previous case would still be in the table.
        clear_module_table();
        use_network(std::string(c.line) + "\nmodel=6831 address=0x05 range=0x05\n");
        ASSERT_EQ(startup_search(), 1);
        // The module in INIT* state comes first even when its address is higher, as with 0x44
        // before 5, and it is listed under its own address rather than 00.
        EXPECT_EQ(listed(), (std::vector<int>{c.address, 5}));
        const ModuleRecord& r = module_record(c.address);
        EXPECT_EQ(r.answers_at_00, 1);
        EXPECT_EQ(r.model_code, c.model);
        EXPECT_EQ(r.range_code, c.range);
    }
    // Reads the record left by the last case, so the 6834D has to remain the final entry of the
    // table.
    EXPECT_EQ(module_record(0x00).scaling_on, 1);
}

TEST_F(NetworkTest, WholeBuiltInNetworkIsFoundInScanOrder)
{
    use_default_network();
    std::vector<int> expected;
    // Zero is a valid address, so -1 stands for no module in INIT* state. One address is
    // remembered, which suits a network with at most one such module.
    int init_address = -1;
    for (std::size_t i = 0; i < net->size(); ++i) {
        const sim::Module& m = net->module(i);
        // The INIT* state is tested first, so such a module is expected whatever its line rate;
        // the others have to be at 9600.
        if (m.init_state) init_address = m.address;
        else if (m.line_rate() == 9600) expected.push_back(m.address);
    }
    std::sort(expected.begin(), expected.end());
    // Inserted after the sort, which would otherwise move it in among the other addresses.
    if (init_address >= 0) expected.insert(expected.begin(), init_address);

    ASSERT_EQ(startup_search(), 1);
    EXPECT_EQ(listed(), expected);
    for (std::size_t i = 0; i < net->size(); ++i) {
        const sim::Module& m = net->module(i);
        // A module at another rate does not answer this search, so its record must be empty and
        // the remaining checks are skipped.
        if (!m.init_state && m.line_rate() != 9600) {
            EXPECT_EQ(module_record(m.address).present, 0) << m.model;
            continue;
        }
        SCOPED_TRACE(m.model + " at " + std::to_string(m.address));
        const ModuleRecord& r = module_record(m.address);
        EXPECT_EQ(r.present, 1);
        EXPECT_EQ(std::string(r.name), m.name);
        EXPECT_EQ(r.model_code, model_code_of(m.name));
        EXPECT_EQ(r.answers_at_00, m.init_state ? 1 : 0);
        EXPECT_EQ(r.baud_code, m.baud_code);
        // A 7800 reports the fixed code 0x53. The 6844 is left out because its ranges belong to
        // its channels, which EveryFamilyFieldIsRead covers.
        if (m.model == "7800") {
            EXPECT_EQ(r.range_code, 0x53);
        } else if (m.model != "6844") {
            EXPECT_EQ(r.range_code, m.range);
        }
        EXPECT_EQ(r.checksum, m.checksum_on() ? 1 : 0);
    }
}

}  // namespace
