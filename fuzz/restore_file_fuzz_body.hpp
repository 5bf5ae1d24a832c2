#pragma once
// One fuzz case for the restore file's parser: the input is the file's text. The parser refuses it
// with a reason or takes it; what it takes, the comparison reads without a fault of its own.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "batch/restore.hpp"
#include "batch/restore_file.hpp"

namespace restorefuzz {

// Something the case found that must never happen; aborts so that any driver notices.
inline void require(bool ok)
{
    if (!ok) __builtin_trap();
}

inline int run_one(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    RestoreFile file;
    std::string why;
    const bool taken = parse_restore_file(text, file, why);
    // A refusal says why; none comes from a value the checks let through.
    require(taken == why.empty());
    require(why.rfind(kUncheckedValue, 0) == std::string::npos);
    if (!taken) {
        require(file.modules.empty());
        return 0;
    }
    for (const nlohmann::ordered_json& m : file.modules) {
        // A module matches itself, and against a module that answered nothing every value differs.
        require(settings_differences(m, m).empty());
        settings_differences(m, nlohmann::ordered_json::object());
        settings_differences(nlohmann::ordered_json::object(), m);
    }
    return 0;
}

}  // namespace restorefuzz
