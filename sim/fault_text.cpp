// The fault= value of a network-file line: faults separated by commas, some with a number.
#include <vector>

#include "network_file.hpp"
#include "params.hpp"

namespace sim {

// Turns a fault list into the fields of Faults and back. parse_faults splits the text at commas,
// requires a number exactly where the fault's name needs one, and stores each item as it goes; the
// first bad item ends it with the reason in `why`, while `f` keeps the items before it. fault_text
// writes the active faults in the same syntax, in a fixed order whatever the order they were read
// in.
bool parse_faults(const std::string& text, Faults& f, std::string& why)
{
    std::size_t at = 0;
    // With <=, an empty text or the end after a trailing comma still yields one empty item, which
    // is then refused as an unknown fault.
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? text.size() + 1 : comma + 1;
        std::string name = item.substr(0, item.find(':'));
        std::optional<long> n;
        if (item.find(':') != std::string::npos) n = parse_integer(item.substr(item.find(':') + 1), 0, 100000);
        bool wants_number = name == "garble" || name == "drop" || name == "truncate" || name == "nul" ||
                            name == "silent-after" || name == "xoff-hold" || name == "late";
        // The second test catches a suffix that is not a number: echo:x leaves n empty, but the
        // item still differs from its name.
        if (wants_number != n.has_value() || (!wants_number && item != name)) {
            why = "bad fault '" + item + "'";
            return false;
        }
        if (name == "no-reply") f.no_reply = true;
        else if (name == "garble") f.garble_byte = static_cast<int>(*n);
        else if (name == "drop") f.drop_byte = static_cast<int>(*n);
        else if (name == "bad-checksum") f.bad_checksum = true;
        else if (name == "truncate") f.truncate_after = static_cast<int>(*n);
        else if (name == "no-cr") f.no_cr = true;
        else if (name == "nul") f.nul_at = static_cast<int>(*n);
        else if (name == "xoff") f.xoff_before = true, f.xon_after_xoff = true;
        else if (name == "xoff-no-xon") f.xoff_before = true, f.xon_after_xoff = false;
        else if (name == "xoff-hold") f.xoff_hold = *n * kMilli;
        else if (name == "echo") f.echo = true;
        else if (name == "silent-after") f.silent_after = static_cast<int>(*n);
        else if (name == "late") f.late = *n * kMilli;
        else {
            why = "unknown fault '" + item + "'";
            return false;
        }
    }
    return true;
}

std::string fault_text(const Faults& f)
{
    std::vector<std::string> items;
    auto num = [&](const char* name, long v) { items.push_back(std::string(name) + ":" + std::to_string(v)); };
    if (f.no_reply) items.push_back("no-reply");
    // Unset positions are -1, so 0 is a real index and is written out.
    if (f.garble_byte >= 0) num("garble", f.garble_byte);
    if (f.drop_byte >= 0) num("drop", f.drop_byte);
    if (f.bad_checksum) items.push_back("bad-checksum");
    if (f.truncate_after >= 0) num("truncate", f.truncate_after);
    if (f.no_cr) items.push_back("no-cr");
    if (f.nul_at >= 0) num("nul", f.nul_at);
    if (f.xoff_before) items.push_back(f.xon_after_xoff ? "xoff" : "xoff-no-xon");
    // The hold goes out only beside an xoff item and only when it is not the default, so a plain
    // xoff comes back as plain xoff.
    if (f.xoff_before && f.xoff_hold != Faults{}.xoff_hold) num("xoff-hold", static_cast<long>(f.xoff_hold / kMilli));
    if (f.echo) items.push_back("echo");
    if (f.silent_after >= 0) num("silent-after", f.silent_after);
    if (f.late >= 0) num("late", static_cast<long>(f.late / kMilli));
    std::string s;
    for (const auto& i : items) s += (s.empty() ? "" : ",") + i;
    return s;
}

}  // namespace sim
