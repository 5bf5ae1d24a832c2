// libFuzzer target: arbitrary bytes as the replies of counter, display, strain-gauge and logger modules.
#include "family_fuzz_body.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return familyfuzz::run_one(data, size);
}
