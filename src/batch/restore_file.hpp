#pragma once
// Reading a backup for --restore: the file read within a bound, the whole text parsed, and every
// restorable value checked against its field's range before anything is sent.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/stop_request.hpp"

struct RestoreFile {
    std::vector<nlohmann::ordered_json> modules;  // as the file holds them, each checked
};

// The largest file a restore reads: a backup of 256 modules of the largest kind is under 2 MiB.
constexpr std::size_t kLargestRestoreFile = std::size_t(16) << 20;

enum class RestoreRead {
    ok,
    unreadable,  // not opened, not a file, or stopped while waiting for it
    refused,     // too large to be a backup
};

// The whole text of the file at `path`: a regular file or a pipe, never more than kLargestRestoreFile
// bytes. A FIFO without a writer yet is waited for with `stop` asked between looks, so that a signal
// ends the wait. Otherwise the reason in `why`: "it is a directory, not a backup file".
RestoreRead read_restore_text(const std::string& path, std::string& text, std::string& why, const StopCheck& stop);

// False with the reason, naming the place ("modules[2].alarm.high_limit: ..."), when the text is not
// JSON, is not a backup of this program, holds a block the module's model does not have, or holds a
// value of the wrong kind or outside its field's range. Never throws.
bool parse_restore_file(const std::string& text, RestoreFile& out, std::string& why);

// How `why` starts when a value of the wrong kind got past the checks: refused all the same, but a
// fault of the checks, which the fuzz target looks for.
inline constexpr const char* kUncheckedValue = "a value of an unexpected kind";
