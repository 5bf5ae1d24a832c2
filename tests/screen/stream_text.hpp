#pragma once
// What a test's temporary stream (the stdout or stderr handed to a screenless mode) holds.
#include <cstdio>
#include <string>

namespace test_files {

inline std::string contents(std::FILE* f)
{
    std::rewind(f);
    std::string s;
    char buf[512];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    return s;
}

}  // namespace test_files
