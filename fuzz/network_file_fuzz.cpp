// libFuzzer target: arbitrary bytes as a simulated network file.
#include "network_file_fuzz_body.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return networkfuzz::run_one(data, size);
}
