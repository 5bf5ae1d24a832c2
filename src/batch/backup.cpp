/*
 * Searches the line, reads the settings of each module listed and saves them as one JSON document.
 * run_backup_mode holds the order: search_for_mode fills the module list, backup_text reads the
 * modules through it, and only then is the line closed and the file written.
 */
#include "batch/backup.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "batch/module_settings.hpp"
#include "link/line.hpp"
#include "link/repeat.hpp"
#include "model/module_table.hpp"
#include "network/scan_mode.hpp"
#include "platform/printable.hpp"
#include "platform/replacing_file.hpp"

std::string utc_time_text()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

std::string backup_text(const CommandLine& cl, const std::string& time)
{
    // The ordered type keeps the keys as inserted, so program, version and time stay at the top of
    // the file.
    nlohmann::ordered_json doc;
    doc["program"] = "tavo-util";
    doc["version"] = kProgramVersion;
    doc["time"] = time;
    doc["baud"] = cl.baud;
    doc["highest"] = cl.highest;
    doc["modules"] = nlohmann::ordered_json::array();
    for (int n = 0; n < Program.module_count; ++n) doc["modules"].push_back(read_module_settings(list_address(n)));
    // Every outside text is UTF-8 already (json_text); a field missed there is never fatal.
    return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

int run_backup_mode(const CommandLine& cl, std::FILE* err, const std::string& time)
{
    const int searched = search_for_mode(cl, err);
    // The search's own status becomes the exit status, and the backup file is not touched.
    if (searched != 0) return searched;
    // Must run before close_search_line, as the settings are read from the modules here.
    const std::string text = backup_text(cl, time.empty() ? utc_time_text() : time);
    close_search_line();
    // Only a finished backup replaces the file: a failed one leaves the last one as it was.
    platform::ReplacingFile file(cl.backup_file);
    // commit comes last, so a short write never reaches it.
    if (!file.is_open() || std::fwrite(text.data(), 1, text.size(), file.file()) != text.size() || !file.commit()) {
        std::fprintf(err, "tavo-util: cannot write '%s': %s\n", platform::printable(cl.backup_file).c_str(),
                     file.error().empty() ? std::strerror(errno) : file.error().c_str());
        return 2;
    }
    std::fprintf(err, "tavo-util: %d module%s saved to '%s'\n", Program.module_count,
                 Program.module_count == 1 ? "" : "s", platform::printable(cl.backup_file).c_str());
    return 0;
}
