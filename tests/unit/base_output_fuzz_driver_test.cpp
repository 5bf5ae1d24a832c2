// The base-unit and analog-output fuzz case over a fixed set of random and hand-made inputs.
#include <gtest/gtest.h>

#include "../../fuzz/base_output_fuzz_body.hpp"
#include "fuzz_driver.hpp"

namespace {

TEST(BaseOutputFuzz, RandomRepliesNeverBreakTheCommandSets)
{
    fuzzdrive::run_random(basefuzz::run_one, {20240602, 1500, 40, "!?>0123456789ABCDEFabcdefSC*:;+-.\r\x11\x13", 4, false});
    const std::string made[] = {
        std::string("\x00!000600\r", 10), std::string("\x00!00\r", 6), std::string("\x00!0AS2CB\r", 10),
        std::string("\x20>7FFF\r"), std::string("\x00>+9999\r", 8), std::string("\x00") + std::string(90, '!'),
    };
    fuzzdrive::run_made(basefuzz::run_one, made);
    fuzzdrive::tear_down();
    SUCCEED();
}

}  // namespace
