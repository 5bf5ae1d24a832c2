/*
 * Reads a network file into a Network and writes a module back as a line of settings. load_network
 * fetches the text, parse_network walks through its lines, split_settings cuts a line into keys
 * and values, build_module makes the module and Network::add checks it against those before it.
 * build_module takes the keys it knows out of its copy of the settings and leaves the rest to
 * configure, which refuses unknown ones. Errors travel up as a null or false result with the
 * reason in why, which gains the line number and then the path on the way.
 */
#include "network_file.hpp"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "params.hpp"
#include "platform/printable.hpp"

namespace sim {

bool split_settings(const std::string& line, Params& settings, std::string& why)
{
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        // Only a word that begins with '#' starts a comment; in name=a#b it is part of the value.
        if (word[0] == '#') break;  // the rest of the line is a comment
        // The first '=' splits the word, so "name=a=b" has the value "a=b" and "name=" an empty
        // one, while "=x" has no key and is refused.
        auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0) {
            why = "'" + word + "' is not key=value";
            return false;
        }
        std::string key = word.substr(0, eq);
        if (!settings.emplace(key, word.substr(eq + 1)).second) {
            why = "'" + key + "' given twice";
            return false;
        }
    }
    return true;
}

namespace {

// Takes a key out of the settings.
std::optional<std::string> take(Params& p, const std::string& key)
{
    auto it = p.find(key);
    if (it == p.end()) return std::nullopt;
    std::string v = it->second;
    p.erase(it);
    return v;
}

}  // namespace

std::unique_ptr<Module> build_module(const Params& given, std::string& why)
{
    Params p = given;
    auto model = take(p, "model");
    if (!model) {
        why = "no model= given";
        return nullptr;
    }
    auto m = make_module(*model);
    if (!m) {
        why = "unknown model '" + *model + "'";
        return nullptr;
    }
    if (auto v = take(p, "address")) {
        auto a = parse_integer(*v, 0, 255);
        // The comma expression fills why and returns null in one statement, as do the checks
        // below.
        if (!a) return why = bad_value("address", *v), nullptr;
        m->address = static_cast<std::uint8_t>(*a);
    }
    if (auto v = take(p, "range")) {
        auto r = parse_integer(*v, 0, 255);
        if (!r) return why = bad_value("range", *v), nullptr;
        m->range = static_cast<std::uint8_t>(*r);
    }
    if (auto v = take(p, "baud")) {
        auto rate = parse_integer(*v, 0, 115200);
        int code = rate ? baud_code_of(*rate) : -1;
        if (code < 0) return why = bad_value("baud", *v) + " (1200 to 115200)", nullptr;
        m->baud_code = static_cast<std::uint8_t>(code);
    }
    if (auto v = take(p, "format")) {
        auto f = parse_integer(*v, 0, 255);
        if (!f) return why = bad_value("format", *v), nullptr;
        m->format = static_cast<std::uint8_t>(*f);
    }
    if (auto v = take(p, "checksum")) {
        auto on = parse_on_off(*v);
        if (!on) return why = bad_value("checksum", *v), nullptr;
        // Comes after format= because it overrides bit 0x40 of it: format=0x42 with checksum=off
        // leaves 0x02. Without checksum= the bit stays as format= gave it.
        m->format = static_cast<std::uint8_t>(*on ? m->format | 0x40 : m->format & ~0x40);
    }
    if (auto v = take(p, "init")) {
        auto on = parse_on_off(*v);
        if (!on) return why = bad_value("init", *v), nullptr;
        m->init_state = *on;
    }
    if (auto v = take(p, "firmware")) m->firmware = *v;
    if (auto v = take(p, "name")) m->name = *v;
    if (auto v = take(p, "fault")) {
        if (!parse_faults(*v, m->faults, why)) return nullptr;
    }
    // Tested only once range, format and checksum are all in place, since they are judged
    // together.
    if (!m->accepts(m->range, m->format)) {
        why = "the " + *model + " does not take range 0x" + hex2(m->range) + " with format 0x" + hex2(m->format);
        return nullptr;
    }
    // Needs the final range, and must run before configure or it would overwrite the high= and
    // low= given there. A range of -10 to 10 gets the limits -6 and 4.
    m->reset_limits();
    try {
        m->configure(p);
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
    // Waits until both address and init are settled, because the address a module answers at
    // depends on them.
    m->heard_as = m->answers_at();
    return m;
}

std::unique_ptr<Network> parse_network(const std::string& text, std::string& why)
{
    auto net = std::make_unique<Network>();
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the line's place in
    // the file.
    for (int n = 1; std::getline(lines, line); ++n) {
        Params settings;
        std::string reason;
        // A reason quotes the line's own words: shown escaped, so that a byte of the file cannot
        // reach the terminal that prints it.
        if (!split_settings(line, settings, reason)) {
            why = "line " + std::to_string(n) + ": " + platform::printable(reason);
            return nullptr;
        }
        if (settings.empty()) continue;
        auto m = build_module(settings, reason);
        if (!m || !net->add(std::move(m), reason)) {
            why = "line " + std::to_string(n) + ": " + platform::printable(reason);
            return nullptr;
        }
    }
    return net;
}

std::unique_ptr<Network> load_network(const std::string& path, std::string& why)
{
    const std::string shown = platform::printable(path);
    // A directory opens as a stream that reads nothing: it would pass for an empty network.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        why = shown + ": is a directory, not a network file";
        return nullptr;
    }
    std::ifstream in(path);
    std::stringstream text;
    // With an empty file this sets the fail state of text, not of in, so the file passes as a
    // network without modules.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        why = shown + ": cannot be read";
        return nullptr;
    }
    auto net = parse_network(text.str(), why);
    if (!net) why = shown + ": " + why;
    return net;
}

std::string module_line(const Module& m)
{
    // Bit 0x40 is left out of format because checksum= is written separately: 0x42 prints as
    // format=0x02. Settings made by configure, such as mask or high, are not written.
    std::string s = "model=" + m.model + " address=0x" + hex2(m.address) + " range=0x" + hex2(m.range) +
                    " baud=" + std::to_string(baud_rate_of(m.baud_code)) + " format=0x" + hex2(m.format & ~0x40) +
                    " checksum=" + (m.checksum_on() ? "on" : "off") + " init=" + (m.init_state ? "on" : "off") +
                    " firmware=" + m.firmware;
    if (m.name != m.model) s += " name=" + m.name;
    std::string f = fault_text(m.faults);
    if (!f.empty()) s += " fault=" + f;
    return s;
}

}  // namespace sim
