// libFuzzer target: arbitrary bytes as the text of a backup given to --restore.
#include "restore_file_fuzz_body.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return restorefuzz::run_one(data, size);
}
