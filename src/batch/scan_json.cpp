/*
 * Builds the search result as JSON from the module table and writes it to a stream as one finished
 * text.
 */
#include "batch/scan_json.hpp"

#include "batch/module_json.hpp"

nlohmann::json found_module_json(int address, long rate, const ModuleRecord& r)
{
    nlohmann::json j = module_json(r);
    j["address"] = address;
    j["rate"] = rate;
    return j;
}

bool write_text(std::FILE* out, const std::string& text)
{
    // fwrite may only fill the stream's buffer, so a full disk can show first at fflush; success
    // needs the full count, the flush and a clear error flag.
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 && !std::ferror(out);
}

std::string scan_json_text(long rate)
{
    nlohmann::json list = nlohmann::json::array();
    for (int n = 0; n < Program.module_count; ++n)
        list.push_back(found_module_json(list_address(n), rate, module_record(list_address(n))));
    // Every outside text is UTF-8 already (json_text); a field missed there is never fatal.
    return list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool write_scan_json(std::FILE* out, long rate) { return write_text(out, scan_json_text(rate)); }
