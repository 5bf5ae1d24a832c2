/*
 * Turns the text cells of a sweep into a Reading and a Reading into its JSON payload, and names
 * modules for the log. reading_of_cells() tries the status texts first, then hexadecimal data,
 * then a number followed by its unit.
 */
#include "serve/reading.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The whole text must be a number: anything left over, as in "12.3x", gives nullopt.
std::optional<double> number(const std::string& s, int base)
{
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = base == 16 ? double(std::strtoul(s.c_str(), &end, 16)) : std::strtod(s.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return v;
}

}  // namespace

const char* status_text(ReadingStatus s)
{
    switch (s) {
    case ReadingStatus::ok: return "ok";
    case ReadingStatus::comm_error: return "comm error";
    case ReadingStatus::under_limit: return "under limit";
    case ReadingStatus::over_limit: return "over limit";
    }
    // Reached only by a value outside the enum.
    return "comm error";
}

bool reading_of_cells(const std::string& channel_cell, const std::string& value_cell, Reading& r)
{
    // Only channel, value, unit and status are reset and filled; the caller sets the other fields.
    r.channel = 0;
    r.value.reset();
    r.unit.clear();
    r.status = ReadingStatus::ok;
    if (!channel_cell.empty()) {
        const auto c = number(channel_cell, 10);
        if (!c || *c < 0 || *c > 7) return false;
        r.channel = int(*c);
    }
    for (const auto& [text, status] :
         {std::pair{"comm error", ReadingStatus::comm_error}, std::pair{"under limit", ReadingStatus::under_limit},
          std::pair{"over limit", ReadingStatus::over_limit}})
        if (value_cell == text) {
            // The value stays empty, yet this counts as a reading, so the sinks learn of the
            // failure.
            r.status = status;
            return true;
        }
    std::vector<std::string> w = words(value_cell);
    if (w.empty()) return false;
    // Hexadecimal data ("0F 00 HEX"): the digits as shown, read as one number.
    if (w.size() >= 2 && w.back() == "HEX") {
        std::string digits;
        // "0F 00 HEX" becomes "0F00", which is 3840.
        for (std::size_t i = 0; i + 1 < w.size(); ++i) digits += w[i];
        r.value = number(digits, 16);
        r.unit = "HEX";
        return r.value.has_value();
    }
    r.value = number(w[0], 10);
    if (!r.value) return false;
    // The words after the number are the unit, joined by single spaces: "12.345 mV" gives 12.345
    // and "mV".
    for (std::size_t i = 1; i < w.size(); ++i) r.unit += (i > 1 ? " " : "") + w[i];
    return true;
}

std::string reading_payload(const Reading& r)
{
    // ordered_json keeps the keys as they are put in; plain json would sort them by name.
    nlohmann::ordered_json j;
    j["time"] = r.time;
    j["address"] = r.address;
    j["model"] = r.model;
    j["channel"] = r.channel;
    j["value"] = r.value ? nlohmann::ordered_json(*r.value) : nlohmann::ordered_json(nullptr);
    j["unit"] = r.unit;
    j["status"] = status_text(r.status);
    return j.dump();
}

// Eight agrees with the channels 0 to 7 that reading_of_cells() accepts.
int map_channels(const ModuleRecord& r) { return r.model_code == model::M6837 || r.model_code == model::M6838 ? 8 : 1; }

std::string module_name(int address)
{
    // snprintf cuts the text at 31 characters rather than overrun the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%d(%02XH) %s", address, address, module_record(address).name);
    return text;
}
