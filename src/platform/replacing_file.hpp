#pragma once
// A file written beside its destination and renamed over it only when it is complete: a write that
// fails or is given up leaves the old file as it was, and never a half one in its place.
#include <cstdio>
#include <string>

namespace platform {

class ReplacingFile {
public:
    // Opens a temporary file in the destination's folder. A destination that exists and is not a
    // regular file (a device, a pipe) is written directly: there is nothing there to keep.
    explicit ReplacingFile(std::string path);
    ~ReplacingFile();  // removes the temporary file unless committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool is_open() const { return file_ != nullptr; }
    std::FILE* file() const { return file_; }
    // Flushes, syncs and closes the file, then renames it into place. False with error() on failure,
    // the destination then untouched.
    bool commit();
    // Why the open or the commit failed.
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string temp_;  // empty when writing directly
    std::FILE* file_ = nullptr;
    std::string error_;
};

}  // namespace platform
