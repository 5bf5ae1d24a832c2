// The restore file's fuzz case over its seeds, edits of a real backup and hostile files, for builds
// without libFuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../../fuzz/restore_file_fuzz_body.hpp"
#include "fuzz_driver.hpp"

namespace {

// A file that cannot be opened gives an empty text and no error, so a wrong path does not show
// here.
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int run(const std::string& text)
{
    // The fuzz body takes raw bytes and a size, so zero bytes inside the text are passed on too.
    return restorefuzz::run_one(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(RestoreFileFuzz, SeedsAndEditedBackupsNeverBreakTheParser)
{
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TAVO_FUZZ_CORPUS "/restore_file_fuzz")) {
        // The result is not looked at: a seed may be valid or not, it only has to be survived.
        run(read_file(entry.path()));
        ++seeds;
    }
    // Catches an empty or incomplete seed folder, which would otherwise pass unnoticed; adding or
    // removing a seed means changing this number.
    EXPECT_EQ(seeds, 22);
    const std::string backup = read_file(TAVO_TEST_FIXTURES "/default_network_backup.json");
    // The pieces put wrong types, broken structure and extreme numbers into a real backup:
    // 18446744073709551615 is the largest 64-bit unsigned value, and \xff alone is not valid
    // UTF-8.
    fuzzdrive::run_edits(restorefuzz::run_one, backup, 20270102, 400,
                         {"null", "true", "\"yes\"", "[]", "{}", "1e999", "-1", "18446744073709551615", "0.5",
                          "\"counter\": {},", "\"range\": 8,", "\"\\u00ff\"", "\xff", "]", "}", ",", ""});
}

TEST(RestoreFileFuzz, HostileFilesNeverBreakTheParser)
{
    // The long runs of brackets would use up the stack of a parser that recurses without a depth
    // limit, both unclosed and properly closed. 4294967304 is 2^32 + 8, which would turn into a
    // harmless-looking 8 if cut to 32 bits before its check.
    const std::string made[] = {
        "",
        "{",
        std::string(100000, '['),
        std::string(100000, '[') + std::string(100000, ']'),
        R"({"program": "tavo-util", "modules": [{"address": 1, "name": "6831", "configuration": {"range": 1e999}}]})",
        R"({"program": "tavo-util", "modules": [{"address": 1, "name": "6831", "configuration": {"baud": 6,
            "format": 0}, "alarm": {"high_limit": 1.0}}]})",
        R"({"program": "tavo-util", "modules": [{"address": 52, "name": "6834D", "display": {"scaling": []},
            "alarm": {"high_limit": 1.0}}]})",
        R"({"program": "tavo-util", "modules": [{"address": 18446744073709551615, "name": "6831"}]})",
        R"({"program": "tavo-util", "modules": [{"address": 1, "name": "6832", "counter": {"input_signal": 1}}]})",
        R"({"program": "tavo-util", "modules": [{"address": 200, "name": "7800", "slots": [{"slot": 0,
            "type": 55, "range": 4294967304}]}]})",
    };
    fuzzdrive::run_made(restorefuzz::run_one, made);
}

}  // namespace
