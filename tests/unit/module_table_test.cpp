#include <gtest/gtest.h>

#include "model/command_line.hpp"
#include "model/module_table.hpp"

TEST(ModuleTable, ModelCodeFromName)
{
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"6831", 31},  {"6834D", 34}, {"6838", 38}, {"6838M", 38}, {"6844", 44}, {"6890D", 90},
        {"7800", 100}, {"5831", -1},  {"6931", -1}, {"78", -1},    {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(model_code_of(c.name), c.code) << c.name;
}

TEST(ModuleTable, RecordsCopyWholeAndClear)
{
    ASSERT_TRUE(allocate_module_table());
    ModuleRecord& r = module_record(0x12);
    r.present = 1;
    r.answers_at_00 = 1;
    r.ao_range[3][2] = 0x33;
    r.scaling_limits[3] = 1.5f;
    ModuleRecord copy = r;
    EXPECT_EQ(copy.ao_range[3][2], 0x33);
    EXPECT_EQ(copy.scaling_limits[3], 1.5f);
    clear_present_flags();
    EXPECT_EQ(module_record(0x12).present, 0);
    EXPECT_EQ(module_record(0x12).answers_at_00, 1);
    clear_module_table();
    EXPECT_EQ(module_record(0x12).answers_at_00, 0);
    EXPECT_EQ(module_record(0x112).ao_range[3][2], 0);  // addresses wrap to 0..255
}

TEST(CommandLine, OptionsAndErrors)
{
    auto parse = [](std::vector<std::string> args) {
        std::vector<char*> argv;
        static std::vector<std::string> keep;
        keep = std::move(args);
        keep.insert(keep.begin(), "tavo-util");
        for (auto& a : keep) argv.push_back(a.data());
        return parse_command_line(int(argv.size()), argv.data());
    };
    auto r = parse({"--com1", "/dev/ttyUSB0", "--baud", "19200", "--checksum", "--command", "$012"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.cl.com_paths[0], "/dev/ttyUSB0");
    EXPECT_EQ(r.cl.com_paths[3], "/dev/ttyS3");
    EXPECT_EQ(r.cl.baud, 19200);
    EXPECT_TRUE(r.cl.checksum);
    EXPECT_EQ(*r.cl.command, "$012");

    r = parse({"--simulate"});
    EXPECT_EQ(r.cl.com_paths[0], "sim");
    r = parse({"--simulate=net.txt", "--scan", "--highest", "0x20"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.cl.com_paths[0], "sim:net.txt");
    EXPECT_EQ(r.cl.highest, 0x20);
    r = parse({"--simulate=net.txt", "--mono"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.cl.mono);

    for (auto bad : std::vector<std::vector<std::string>>{{"--bogus"},
                                                          {"--baud", "9601"},
                                                          {"--highest", "256"},
                                                          {"--com1"},
                                                          {"stray"},
                                                          {"--scan", "--command", "$012"}}) {
        auto b = parse(bad);
        EXPECT_FALSE(b.ok) << bad[0];
        EXPECT_FALSE(b.error.empty());
    }
    EXPECT_NE(parse({"--com1"}).error.find("needs a value"), std::string::npos);
    EXPECT_NE(parse({"--bogus"}).error.find("unknown option '--bogus'"), std::string::npos);
}
