/*
 * Checks the codes derived from model names, with -1 for names not accepted, and the module
 * table's records under copying and the two kinds of clearing.
 */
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
    // The copy must include the arrays, not share them with the table.
    ModuleRecord copy = r;
    EXPECT_EQ(copy.ao_range[3][2], 0x33);
    EXPECT_EQ(copy.scaling_limits[3], 1.5f);
    clear_present_flags();
    EXPECT_EQ(module_record(0x12).present, 0);
    EXPECT_EQ(module_record(0x12).answers_at_00, 1);
    clear_module_table();
    EXPECT_EQ(module_record(0x12).answers_at_00, 0);
    // 0x112 wraps to 0x12, the record filled above, so this also shows that its ranges were
    // cleared.
    EXPECT_EQ(module_record(0x112).ao_range[3][2], 0);  // addresses wrap to 0..255
}
