// The fuzz case run over a fixed set of random and hand-made inputs, for builds without libFuzzer.
#include <gtest/gtest.h>

#include "../../fuzz/link_fuzz_body.hpp"
#include "fuzz_driver.hpp"

namespace {

TEST(LinkFuzz, RandomRepliesNeverBreakTheLink)
{
    fuzzdrive::run_random(linkfuzz::run_one, {20240601, 3000, 120, "!?>0123456789ABCDEFabcdefTAVO+-.\r\x11\x13\xAA", 4, false});
    const std::string made[] = {
        std::string("\x00!0A080600\r", 12), std::string("\x02!0A08060034\r"), std::string("\x01\x13"),
        std::string("\x00") + std::string(200, 'F'), std::string("\x30>8000\r"), std::string("\x20>+9999\r"),
    };
    fuzzdrive::run_made(linkfuzz::run_one, made);
    fuzzdrive::tear_down();
    SUCCEED();
}

}  // namespace
