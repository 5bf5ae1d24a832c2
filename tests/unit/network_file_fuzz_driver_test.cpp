// The network file's fuzz case over its seeds and edits of the built-in network, for builds without
// libFuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../fuzz/network_file_fuzz_body.hpp"
#include "fuzz_driver.hpp"

namespace {

// Binary mode keeps each byte as stored. A file that cannot be opened gives an empty string, not
// an error.
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(NetworkFileFuzz, SeedsAndEditedNetworksNeverBreakTheParser)
{
    int seeds = 0;
    // The corpus macro must be a string literal, since it is joined to the path by the compiler.
    for (const auto& entry : std::filesystem::directory_iterator(TAVO_FUZZ_CORPUS "/network_file_fuzz")) {
        const std::string text = read_file(entry.path());
        // No result is checked: a seed passes when the call returns.
        networkfuzz::run_one(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ++seeds;
    }
    // Catches a missing or incomplete corpus; adding or removing a seed means changing this
    // number.
    EXPECT_EQ(seeds, 27);
    const std::string network = read_file(TAVO_FUZZ_CORPUS "/network_file_fuzz/default_network.net");
    fuzzdrive::run_edits(networkfuzz::run_one, network, 20270103, 400,
                         {" ", "\n", "#", "=", "0x", "0xFFFFFFFFFFFFFFFF", "-1", "1e999", "nan", "on",
                          "name=", "fault=garble:", "model=7800 ", "slot0=7844", "\xff", ""});
}

}  // namespace
