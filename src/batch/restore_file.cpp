#include "batch/restore_file.hpp"

#include <set>

#include "batch/module_settings.hpp"
#include "batch/restore_family_check.hpp"
#include "link/code_tables.hpp"
#include "link/value_fields.hpp"
#include "shell/module_table.hpp"

using nlohmann::ordered_json;

namespace {

struct Checker {
    std::string why;

    bool fail(const std::string& place, const std::string& what)
    {
        if (why.empty()) why = place + ": " + what;
        return false;
    }
    // An integer lo..hi, or null (a read the backup could not make).
    bool integer(const ordered_json& parent, const char* key, const std::string& place, long lo, long hi, bool required)
    {
        const std::string at = place + "." + key;
        if (!parent.contains(key)) return required ? fail(at, "missing") : true;
        const ordered_json& v = parent[key];
        if (v.is_null()) return true;
        if (!v.is_number_integer()) return fail(at, "not a whole number");
        const long n = v.get<long>();
        if (n < lo || n > hi)
            return fail(at, std::to_string(n) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return true;
    }
};

// The value field the limit command would send: empty when the value does not fit the module's range.
bool limit_fits(double value, int range_code, bool scaled)
{
    if (scaled) return !scaled_limit_field(value).empty();
    const int d = alarm_decimals(range_code);
    return d >= 0 && !fixed_limit_field(value, d).empty();
}

bool check_alarm(Checker& c, const ordered_json& m, const std::string& place)
{
    const ordered_json& a = m["alarm"];
    if (a.is_null()) return true;
    if (!a.is_object()) return c.fail(place, "not an object");
    if (a.contains("mode") && !a["mode"].is_null() &&
        (!a["mode"].is_string() || alarm_mode_of(a["mode"].get<std::string>()) < 0))
        return c.fail(place + ".mode", "not one of \"off\", \"momentary\", \"latching\"");
    const ordered_json* config =
        m.contains("configuration") && m["configuration"].is_object() ? &m["configuration"] : nullptr;
    const bool scaled =
        m.contains("display") && m["display"].is_object() && m["display"].value("scaling", false) == true;
    for (const char* key : {"high_limit", "low_limit"}) {
        if (!a.contains(key) || a[key].is_null()) continue;
        const std::string at = place + "." + key;
        if (!a[key].is_number()) return c.fail(at, "not a number");
        if (!config || !(*config)["range"].is_number_integer()) return c.fail(at, "no input range to write it in");
        const int range = (*config)["range"].get<int>();
        if (!limit_fits(a[key].get<double>(), range, scaled))
            return c.fail(at, a[key].dump() + " does not fit the limit field of range " + std::to_string(range));
    }
    return true;
}

bool check_module(Checker& c, const ordered_json& m, const std::string& place, std::set<long>& addresses)
{
    if (!m.is_object()) return c.fail(place, "not an object");
    if (!c.integer(m, "address", place, 0, 255, true)) return false;
    if (m["address"].is_null()) return c.fail(place + ".address", "missing");
    if (!addresses.insert(m["address"].get<long>()).second)
        return c.fail(place + ".address", "a second module at this address");
    if (!m.contains("name") || !m["name"].is_string()) return c.fail(place + ".name", "missing");
    if (!name_is_accepted(m["name"].get<std::string>()))
        return c.fail(place + ".name", "not a module name of this network");
    if (m.contains("init") && !m["init"].is_boolean()) return c.fail(place + ".init", "not true or false");
    if (m.contains("configuration") && !m["configuration"].is_null()) {
        const ordered_json& cfg = m["configuration"];
        const std::string at = place + ".configuration";
        if (!cfg.is_object()) return c.fail(at, "not an object");
        if (!c.integer(cfg, "range", at, 0, 0xFF, false) || !c.integer(cfg, "baud", at, 3, 10, true) ||
            !c.integer(cfg, "format", at, 0, 0xFF, true))
            return false;
    }
    if (m.contains("alarm") && !check_alarm(c, m, place + ".alarm")) return false;
    if (!c.integer(m, "channel_enable", place, 0, 0xFF, false)) return false;
    if (const std::string problem = family_block_problem(m, place); !problem.empty()) {
        c.why = problem;
        return false;
    }
    return true;
}

}  // namespace

bool parse_restore_file(const std::string& text, RestoreFile& out, std::string& why)
{
    out.modules.clear();
    ordered_json doc;
    try {
        doc = ordered_json::parse(text);
    } catch (const ordered_json::parse_error& e) {
        // The library's own text names the line and column.
        why = std::string("not JSON: ") + e.what();
        return false;
    }
    Checker c;
    if (!doc.is_object() || !doc.contains("modules") || !doc["modules"].is_array()) {
        why = "modules: missing (not a backup of this program)";
        return false;
    }
    std::set<long> addresses;
    const ordered_json& modules = doc["modules"];
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (!check_module(c, modules[i], "modules[" + std::to_string(i) + "]", addresses)) {
            why = c.why;
            return false;
        }
        out.modules.push_back(modules[i]);
    }
    return true;
}
