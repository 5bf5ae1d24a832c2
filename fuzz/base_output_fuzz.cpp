// libFuzzer target: arbitrary replies to the base-unit and analog-output commands.
#include "base_output_fuzz_body.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return basefuzz::run_one(data, size);
}
