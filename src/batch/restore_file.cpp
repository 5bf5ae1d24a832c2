#include "batch/restore_file.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include "batch/module_settings.hpp"
#include "batch/restore_family_check.hpp"
#include "model/module_table.hpp"
#include "platform/printable.hpp"
#include "settings/common/configuration_settings.hpp"
#include "settings/common/family_blocks.hpp"

using nlohmann::ordered_json;

namespace {

// A backup nests eight deep (modules[0].slots[0].alarms[0].high.mode); far deeper is no backup, and
// copying such a value would recurse that deep.
constexpr std::size_t kDeepest = 32;
// What of a quoted text (a key, a number, the library's message) a refusal shows.
constexpr std::size_t kQuoted = 40;
constexpr int kLookMs = 100;

std::string cut(const std::string& s, std::size_t most) { return s.size() <= most ? s : s.substr(0, most) + "..."; }

const char* kind_of(mode_t mode)
{
    if (S_ISDIR(mode)) return "it is a directory, not a backup file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a backup file";
    if (S_ISSOCK(mode)) return "it is a socket, not a backup file";
    if (!S_ISREG(mode) && !S_ISFIFO(mode)) return "it is not a backup file";
    return nullptr;
}

// The first pass over the text: where the JSON breaks, in the place names of the refusals, and how deep
// it nests. The tree is built only from a text that passed.
class Locator final : public nlohmann::json_sax<ordered_json> {
public:
    std::string why;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(false); }
    bool key(string_t& k) override
    {
        levels_.back().key = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t byte, const std::string& token, const nlohmann::detail::exception& e) override
    {
        // 406: a number JSON can write and a double cannot hold (1e999).
        if (e.id == 406) why = place() + ": " + cut(token, kQuoted) + " is too large a number";
        else broken_at = byte;
        return false;
    }
    std::size_t broken_at = 0;  // where the text stopped being JSON: the library's count of bytes read

private:
    struct Level {
        bool array = false;
        std::size_t index = 0;
        std::string key;
    };
    std::vector<Level> levels_;

    bool value()
    {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
        return true;
    }
    bool open(bool array)
    {
        if (levels_.size() >= kDeepest) {
            why = place() + ": nested deeper than " + std::to_string(kDeepest) + " levels";
            return false;
        }
        levels_.push_back({array, 0, {}});
        return true;
    }
    bool close()
    {
        levels_.pop_back();
        return value();
    }
    std::string place() const
    {
        std::string p;
        for (const Level& l : levels_) {
            if (l.array) p += "[" + std::to_string(l.index) + "]";
            else if (!l.key.empty()) p += (p.empty() ? "" : ".") + cut(l.key, kQuoted);
        }
        return p.empty() ? "the file" : p;
    }
};

// Where a text stops being JSON, in words: the library's own message names its internals. `byte` is
// its count of bytes read, the last of them the one that broke the text.
std::string broken_json(const std::string& text, std::size_t byte)
{
    const std::size_t end = std::min(byte, text.size());
    const std::size_t line = 1 + std::size_t(std::count(text.begin(), text.begin() + long(end), '\n'));
    if (byte > text.size() || byte == 0)
        return "not JSON: the text ends at line " + std::to_string(line) + " before its JSON is complete";
    const std::size_t newline = text.rfind('\n', end - 1);
    const std::size_t column = newline == std::string::npos ? end : end - newline - 1;
    return "not JSON: line " + std::to_string(line) + ", column " + std::to_string(column) + ": unexpected '" +
           platform::printable(text.substr(end - 1, 1)) + "'";
}

const ordered_json& at(const ordered_json& j, const char* key)
{
    static const ordered_json none;
    if (!j.is_object()) return none;
    const auto it = j.find(key);
    return it == j.end() ? none : *it;
}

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
        const std::string where = place + "." + key;
        if (!parent.contains(key)) return required ? fail(where, "missing") : true;
        const ordered_json& v = at(parent, key);
        if (v.is_null()) return true;
        if (!v.is_number_integer()) return fail(where, "not a whole number");
        if (!whole_number_in(v, lo, hi))
            return fail(where, v.dump() + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return true;
    }
};

bool check_alarm(Checker& c, const ordered_json& m, const std::string& place)
{
    const ordered_json& a = at(m, "alarm");
    if (a.is_null()) return true;
    if (!a.is_object()) return c.fail(place, "not an object");
    const ordered_json& mode = at(a, "mode");
    if (!mode.is_null() && (!mode.is_string() || codec::alarm_mode_of(mode.get<std::string>()) < 0))
        return c.fail(place + ".mode", "not one of \"off\", \"momentary\", \"latching\"");
    const ordered_json& range = at(at(m, "configuration"), "range");
    const ordered_json& scaling = at(at(m, "display"), "scaling");
    const bool scaled = scaling.is_boolean() && scaling.get<bool>();
    for (const char* key : {"high_limit", "low_limit"}) {
        const ordered_json& v = at(a, key);
        if (v.is_null()) continue;
        const std::string where = place + "." + key;
        if (!v.is_number()) return c.fail(where, "not a number");
        if (!whole_number_in(range, 0, 0xFF)) return c.fail(where, "no input range to write it in");
        const int code = range.get<int>();
        if (!input_alarm_limit_fits(v.get<double>(), code, scaled))
            return c.fail(where, v.dump() + " does not fit " + input_alarm_limit_field(code));
    }
    return true;
}

// The keys of a module in a backup: what every module has, then each block of settings by its name.
bool every_module_has(const std::string& key)
{
    return key == "address" || key == "name" || key == "init" || key == "firmware";
}

std::optional<SettingsBlock> block_named(const std::string& key)
{
    using B = SettingsBlock;
    static const std::pair<const char*, SettingsBlock> names[] = {
        {"configuration", B::configuration},
        {"alarm", B::alarm},
        {"channel_enable", B::channel_enable},
        {"display", B::display},
        {"gauge", B::gauge},
        {"counter", B::counter},
        {"logger", B::logger},
        {"output", B::output},
        {"slots", B::slots},
    };
    for (const auto& [name, block] : names)
        if (key == name) return block;
    return std::nullopt;
}

bool known_block(const std::string& key) { return every_module_has(key) || block_named(key).has_value(); }

bool model_has(ModelCode m, const std::string& key)
{
    if (every_module_has(key)) return true;
    const std::optional<SettingsBlock> block = block_named(key);
    return block && model_has_block(m, *block);
}

// A block of another family would go to the module with that family's commands.
bool check_blocks(Checker& c, const ordered_json& m, const std::string& name, const std::string& place)
{
    const ModelCode model = model_code_of(name);
    for (const auto& [key, v] : m.items()) {
        const std::string where = place + "." + cut(key, kQuoted);
        if (!known_block(key)) return c.fail(where, "not a part of a module's backup");
        if (!model_has(model, key)) return c.fail(where, "a " + name + " has no such block");
    }
    // The base unit's configuration has no range: a range there would go out as an input module's.
    if (model == model::M7800 && at(m, "configuration").contains("range"))
        return c.fail(place + ".configuration.range", "a 7800 has no input range");
    return true;
}

bool check_module(Checker& c, const ordered_json& m, const std::string& place, std::set<long>& addresses)
{
    if (!m.is_object()) return c.fail(place, "not an object");
    if (!c.integer(m, "address", place, 0, 255, true)) return false;
    const ordered_json& address = at(m, "address");
    if (address.is_null()) return c.fail(place + ".address", "missing");
    if (!addresses.insert(address.get<long>()).second)
        return c.fail(place + ".address", "a second module at this address");
    const ordered_json& name = at(m, "name");
    if (!name.is_string()) return c.fail(place + ".name", "missing");
    if (!name_is_accepted(name.get<std::string>())) return c.fail(place + ".name", "not a module name of this network");
    if (!check_blocks(c, m, cut(name.get<std::string>(), kQuoted), place)) return false;
    if (m.contains("init") && !at(m, "init").is_boolean()) return c.fail(place + ".init", "not true or false");
    if (const ordered_json& cfg = at(m, "configuration"); !cfg.is_null()) {
        const std::string where = place + ".configuration";
        if (!cfg.is_object()) return c.fail(where, "not an object");
        const WholeRange baud = configuration_baud_range();
        if (!c.integer(cfg, "range", where, kConfigurationRange.lo, kConfigurationRange.hi, false) ||
            !c.integer(cfg, "baud", where, baud.lo, baud.hi, true) ||
            !c.integer(cfg, "format", where, kConfigurationFormat.lo, kConfigurationFormat.hi, true))
            return false;
    }
    if (!c.integer(m, "channel_enable", place, kChannelEnableMask.lo, kChannelEnableMask.hi, false)) return false;
    // The display block first: its scaling flag decides the field of the alarm limits.
    if (const std::string problem = family_block_problem(m, place); !problem.empty()) {
        c.why = problem;
        return false;
    }
    return check_alarm(c, m, place + ".alarm");
}

bool check_document(const ordered_json& doc, RestoreFile& out, std::string& why)
{
    const ordered_json& program = at(doc, "program");
    if (!program.is_string() || program.get<std::string>() != "tavo-util") {
        why = std::string("program: ") + (program.is_null() ? "missing" : "not \"tavo-util\"") +
              " (not a backup of this program)";
        return false;
    }
    const ordered_json& modules = at(doc, "modules");
    if (!modules.is_array()) {
        why = "modules: missing (not a backup of this program)";
        return false;
    }
    Checker c;
    std::set<long> addresses;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (!check_module(c, modules[i], "modules[" + std::to_string(i) + "]", addresses)) {
            why = c.why;
            return false;
        }
        out.modules.push_back(modules[i]);
    }
    return true;
}

}  // namespace

RestoreRead read_restore_text(const std::string& path, std::string& text, std::string& why, const StopCheck& stop)
{
    text.clear();
    // Looked at before it is opened: opening a device can do something (a serial port raises its lines).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return RestoreRead::unreadable;
    }
    if (const char* kind = kind_of(st.st_mode)) {
        why = kind;
        return RestoreRead::unreadable;
    }
    // O_NONBLOCK: the open of a FIFO without a writer returns at once instead of waiting in the kernel.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return RestoreRead::unreadable;
    }
    RestoreRead result = RestoreRead::ok;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        result = RestoreRead::unreadable;
    } else if (const char* kind = kind_of(st.st_mode)) {
        why = kind;  // replaced since it was looked at
        result = RestoreRead::unreadable;
    } else if (S_ISREG(st.st_mode) && std::size_t(st.st_size) > kLargestRestoreFile) {
        result = RestoreRead::refused;
    }
    // A pipe is looked at with poll between stop checks; a FIFO shows nothing until a writer has come
    // and written or gone.
    const bool pipe = S_ISFIFO(st.st_mode);
    char buf[65536];
    while (result == RestoreRead::ok) {
        if (pipe) {
            if (stop && stop()) {
                why = "stopped while waiting for the file's text";
                result = RestoreRead::unreadable;
                break;
            }
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, kLookMs);
            if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
            if (ready < 0) {
                why = std::strerror(errno);
                result = RestoreRead::unreadable;
                break;
            }
        }
        // One byte past the bound tells a file of exactly the bound from a larger one.
        const std::size_t room = kLargestRestoreFile + 1 - text.size();
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, room));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            why = std::strerror(errno);
            result = RestoreRead::unreadable;
            break;
        }
        text.append(buf, std::size_t(n));
        if (text.size() > kLargestRestoreFile) result = RestoreRead::refused;
    }
    ::close(fd);
    if (result == RestoreRead::refused) {
        why = "larger than " + std::to_string(kLargestRestoreFile >> 20) + " MiB, which no backup is";
        text.clear();
    }
    return result;
}

bool parse_restore_file(const std::string& text, RestoreFile& out, std::string& why)
{
    out.modules.clear();
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        why = "not JSON: the file is empty";
        return false;
    }
    Locator where;
    if (!ordered_json::sax_parse(text, &where)) {
        why = !where.why.empty() ? where.why : where.broken_at > 0 ? broken_json(text, where.broken_at) : "not JSON";
        return false;
    }
    const ordered_json doc = ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        why = "not JSON";
        return false;
    }
    try {
        if (check_document(doc, out, why)) return true;
    } catch (const nlohmann::json::exception& e) {
        why = std::string(kUncheckedValue) + " (" + e.what() + ")";
    }
    out.modules.clear();
    return false;
}
