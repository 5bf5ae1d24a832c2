// libFuzzer target: arbitrary bytes as the far end's replies to the line driver and the parsers.
#include "link_fuzz_body.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return linkfuzz::run_one(data, size);
}
