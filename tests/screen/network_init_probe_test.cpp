// The probe of address 00 tells a module in its INIT* state by the checksum bit of the format byte
// (0x40), not by the integration-time bit beside it (0x80).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/init_probe.hpp"
#include "link/line.hpp"
#include "model/module_table.hpp"
#include "network/identify.hpp"
#include "screen/tools_fixture.hpp"

namespace {

using tools_test::ToolsTest;

class InitProbeTest : public ToolsTest {};

TEST_F(InitProbeTest, ChecksumBitAloneTellsTheInitState)
{
    struct Case {
        const char* what;
        const char* module;
        int init;
        std::vector<std::string> sent;  // the probe's commands in order, a repeated try once
    };
    const Case cases[] = {
        // Bit 7 set, no checksum: asked to switch its checksum on, which a module really at 00 refuses.
        {"at 00, integration bit, checksum off", "format=0x80", 0, {"$002", "%00000E06C0"}},
        // The same configuration in INIT* state takes the change, and is given its format back.
        {"INIT*, integration bit, checksum off",
         "format=0x80 init=on",
         1,
         {"$002", "%00000E06C0", "%00000E0680", "$002"}},
        // It reports its checksum on yet answered without one: INIT* at once, nothing written.
        {"INIT*, checksum on", "checksum=on init=on", 1, {"$002"}},
        {"INIT*, checksum on, integration bit", "format=0xC0 init=on", 1, {"$002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_module_table();
        use_network(std::string("model=6831 address=0x00 range=0x0E ") + c.module + "\n");
        InitProbe p;
        ASSERT_EQ(probe_init_at_00(kModuleProbe, p), 1);
        EXPECT_EQ(p.init, c.init);
        EXPECT_EQ(p.address, 0);
        EXPECT_EQ(p.range_code, 0x0E);
        std::vector<std::string> sent = take_commands();
        sent.erase(std::unique(sent.begin(), sent.end()), sent.end());  // tries while it writes its EEPROM
        EXPECT_EQ(sent, c.sent);

        // The search records it the same way.
        clock.advance(1'000'000'000);  // the probe's EEPROM writes are over
        int found = -1;
        ASSERT_EQ(identify_at_00(found), 1);
        EXPECT_EQ(found, 0);
        EXPECT_EQ(module_record(0).answers_at_00, c.init);
        EXPECT_EQ(module_record(0).integration_time, (module_at(0).format >> 7) & 1);
        EXPECT_EQ(module_record(0).checksum, (module_at(0).format >> 6) & 1);
    }
}

}  // namespace
