#pragma once
// A directory of the test's own under the temporary directory, made by mkdtemp and removed with all it
// holds when the test ends: several build trees run the suite at the same time, so no test may use a
// fixed name there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_files {

class ScopedTempDir {
public:
    explicit ScopedTempDir(const std::string& tag = "tavo")
    {
        std::string name = ::testing::TempDir() + tag + "_XXXXXX";
        if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a directory from " + name);
        path_ = name;
    }
    ~ScopedTempDir()
    {
        if (entered_) {
            std::error_code ignored;
            std::filesystem::current_path(old_cwd_, ignored);
        }
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::string& path() const { return path_; }
    // A name inside the directory.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Makes the directory the working directory until the end (for code that writes where it runs).
    void enter()
    {
        if (!entered_) old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        entered_ = true;
    }

private:
    std::string path_;
    std::filesystem::path old_cwd_;
    bool entered_ = false;
};

}  // namespace test_files
