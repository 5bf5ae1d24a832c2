#include "batch/restore.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "batch/module_settings.hpp"
#include "batch/restore_family.hpp"
#include "batch/restore_file.hpp"
#include "batch/settings_json.hpp"
#include "batch/stop_request.hpp"
#include "link/general_commands.hpp"
#include "link/line.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "network/identify.hpp"
#include "network/scan_mode.hpp"
#include "platform/printable.hpp"

using nlohmann::ordered_json;

namespace {

// A missing key, or a j that is no object, gives a shared null, so lookups can be chained without
// checks between them. The contains test matters: [] on a const object must not be given a missing
// key. The reference is good as long as j is.
const ordered_json& member(const ordered_json& j, const char* key)
{
    static const ordered_json none;
    return j.is_object() && j.contains(key) ? j[key] : none;
}

// The name a module gave, as it may reach a terminal: a byte of it never moves the cursor.
std::string shown_name(const ModuleRecord& r)
{
    return platform::printable(std::string_view(r.name, strnlen(r.name, sizeof r.name)));
}

std::string module_name(const ordered_json& m) { return m["name"].get<std::string>(); }

// "10(0AH) 6832": the name the module gave, or for one not found the file's, so that a missing module
// is still named.
std::string label(int address, const ModuleRecord& r, const ordered_json& m)
{
    char text[16];
    std::snprintf(text, sizeof text, "%3d(%02XH) ", address, address);
    return text + (r.name[0] ? shown_name(r) : platform::printable(module_name(m)));
}

// Why a module of the file gets nothing written; empty when it may be written.
std::string refusal(const ordered_json& m, int address)
{
    const ModuleRecord& r = module_record(address);
    if (r.present != 1) return "not found on the network";
    const std::string name = module_name(m);
    if (model_code_of(name) != r.model_code)
        return "refused: the module is a " + shown_name(r) + ", the file's is a " + platform::printable(name) +
               "; nothing written";
    // A 6838 without the memory would get the logger's commands.
    if (m.contains("logger") && r.has_logger != 1)
        return "refused: the module has no data logger, the file's has one; nothing written";
    return {};
}

bool write_configuration_part(int address, const ordered_json& file, const ordered_json& now, bool init)
{
    if (!member(file, "configuration").is_object() || !member(now, "configuration").is_object()) return false;
    const auto sent = write_configuration_settings(address, configuration_of(file), configuration_of(now), init);
    if (!sent) return false;
    ModuleRecord& r = module_record(address);
    const auto at_00 = r.answers_at_00;
    store_configuration(address, int(*sent->range), int(*sent->baud), int(*sent->format));
    r.answers_at_00 = at_00;
    return true;
}

// Writes the differences of one module the file may write to; false when a command failed.
bool write_module(int address, const ordered_json& file, const ordered_json& now, const std::vector<Difference>& diffs)
{
    const ModuleRecord& r = module_record(address);
    // A module in its INIT* state talks without checksum, whatever its setting.
    const ScopedChecksum flag(module_checksum(address));
    const bool init = in_init_state(r);
    bool ok = true;
    bool configuration = false;
    for (const Difference& d : diffs)
        configuration = configuration || (d.place.rfind("configuration.", 0) == 0 && (init || !d.init_only));
    if (configuration) ok = write_configuration_part(address, file, now, init);
    if (!ok) return false;  // the rest would go to a module that did not take its configuration
    ok = write_input_alarm_settings(address, input_alarm_of(file), changed_at(diffs));
    const auto mask = whole_in<long long>(file, "channel_enable");
    if (mask && differs_at(diffs, "channel_enable"))
        ok = write_channel_enable_settings(address, wire_address(init, address), *mask) && ok;
    return write_family(address, file, now, diffs) && ok;
}

void print_differences(std::FILE* out, const std::string& who, const std::vector<Difference>& diffs, bool init)
{
    if (diffs.empty()) std::fprintf(out, "%s: nothing differs\n", who.c_str());
    for (const Difference& d : diffs)
        std::fprintf(out, "%s: %s %s -> %s%s%s%s\n", who.c_str(), d.place.c_str(),
                     platform::printable(d.module_value).c_str(), platform::printable(d.file_value).c_str(),
                     d.init_only && !init
                         ? " (skipped: the line rate and checksum are written only to a module in INIT* state)"
                         : "",
                     d.refused.empty() ? "" : " (refused: ", d.refused.empty() ? "" : (d.refused + ")").c_str());
}

// True when at least one difference can be sent: not refused and, outside INIT* state, not limited
// to it. This decides both whether the question is asked and whether write_module is called.
bool writable(const std::vector<Difference>& diffs, bool init)
{
    for (const Difference& d : diffs)
        if (d.refused.empty() && (init || !d.init_only)) return true;
    return false;
}

// What was found out about one module before the question, kept for the writing after it. `now` is
// the reading from before the write and supplies the configuration values that the file may not
// change.
struct Planned {
    int address = 0;
    std::string who;
    std::string refused;  // why nothing goes to it; empty otherwise
    ordered_json file, now;
    std::vector<Difference> diffs;
};

// One --restore run: the file's modules as planned, and what the writes came to.
class Restore {
public:
    Restore(const CommandLine& cl, std::FILE* in, std::FILE* out, std::FILE* err)
        : cl_(cl), in_(in), out_(out), err_(err)
    {}
    int run(const StopCheck& stop);

private:
    bool read_backup();
    Planned plan_module(const ordered_json& m);
    bool answered_yes();
    void write_all(const StopCheck& asked);
    void write_planned(const Planned& p);
    void note_not_written(const Planned& p);
    int finish(int status);

    const CommandLine& cl_;
    std::FILE* in_;
    std::FILE* out_;
    std::FILE* err_;
    RestoreFile backup_;
    int searched_ = 0;
    std::vector<Planned> plan_;
    bool differs_ = false, to_write_ = false;
    bool all_well_ = true;
    std::string not_written_;
};

}  // namespace

std::vector<Difference> settings_differences(const ordered_json& file, const ordered_json& now)
{
    std::vector<Difference> out;
    SettingChanges changes;
    if (member(file, "configuration").is_object())
        configuration_changes(changes, configuration_of(file), configuration_of(now));
    if (member(file, "alarm").is_object()) input_alarm_changes(changes, input_alarm_of(file), input_alarm_of(now));
    channel_enable_changes(changes, whole_in<long long>(file, "channel_enable"),
                           whole_in<long long>(now, "channel_enable"));
    add_differences(out, changes);
    family_differences(out, file, now);
    return out;
}

int Restore::run(const StopCheck& stop)
{
    if (!read_backup()) return 2;
    searched_ = search_for_mode(cl_, err_);
    if (searched_ == 2) return 2;
    for (const ordered_json& m : backup_.modules) plan_.push_back(plan_module(m));
    if (cl_.dry_run) return finish(differs_ ? 1 : 0);
    if (to_write_ && !cl_.yes && !answered_yes()) {
        std::fprintf(out_, "nothing written\n");
        return finish(1);
    }
    // Ctrl-C or SIGTERM while writing: the module being written is finished, the rest left as they are.
    std::optional<StopRequests> own_stop;
    if (!stop) own_stop.emplace(false);
    write_all(stop ? stop : own_stop->check());
    // Stopped with nothing left to write is no partial restore.
    if (!not_written_.empty()) {
        std::fprintf(err_, "tavo-util: stopped; not written: %s\n", not_written_.c_str());
        return finish(1);
    }
    return finish(all_well_ ? 0 : 1);
}

// The file read and checked whole: nothing goes to the line for a file that is refused.
bool Restore::read_backup()
{
    const std::string shown = platform::printable(cl_.restore_file);
    std::string text, why;
    RestoreRead read = RestoreRead::ok;
    {
        // A FIFO may wait for its writer: a signal ends that wait as it would end the program.
        StopRequests waiting(false);
        read = read_restore_text(cl_.restore_file, text, why, waiting.check());
    }
    if (read == RestoreRead::unreadable) {
        std::fprintf(err_, "tavo-util: cannot read '%s': %s\n", shown.c_str(), why.c_str());
        return false;
    }
    if (read == RestoreRead::refused || !parse_restore_file(text, backup_, why)) {
        std::fprintf(err_, "tavo-util: '%s' refused, nothing sent: %s\n", shown.c_str(),
                     platform::printable(why).c_str());
        return false;
    }
    return true;
}

// One module of the file against the network: why it is refused, or what differs, said on out.
Planned Restore::plan_module(const ordered_json& m)
{
    Planned p;
    p.address = m["address"].get<int>();
    p.file = m;
    const ModuleRecord& r = module_record(p.address);
    p.who = r.present == 1 ? label(p.address, r, m) : label(p.address, ModuleRecord{}, m);
    p.refused = searched_ == 0 ? refusal(m, p.address) : "not found on the network";
    if (!p.refused.empty()) {
        std::fprintf(out_, "%s: %s\n", p.who.c_str(), p.refused.c_str());
        differs_ = true;
        return p;
    }
    p.now = read_module_settings(p.address);
    p.diffs = settings_differences(m, p.now);
    print_differences(out_, p.who, p.diffs, in_init_state(r));
    differs_ = differs_ || !p.diffs.empty();
    to_write_ = to_write_ || writable(p.diffs, in_init_state(r));
    return p;
}

bool Restore::answered_yes()
{
    std::fprintf(out_, "Write the differences to the modules (y/N)? ");
    std::fflush(out_);
    char answer[16] = {};
    const bool yes = std::fgets(answer, sizeof answer, in_) && (answer[0] == 'y' || answer[0] == 'Y');
    // A terminal echoed the answer and its Enter; from a pipe the next line starts here.
    if (!::isatty(::fileno(in_))) std::fputc('\n', out_);
    return yes;
}

// Once a stop is asked, the modules after it are only named.
void Restore::write_all(const StopCheck& asked)
{
    bool stopped = false;
    for (const Planned& p : plan_) {
        stopped = stopped || asked();
        if (stopped) note_not_written(p);
        else write_planned(p);
    }
}

void Restore::write_planned(const Planned& p)
{
    if (!p.refused.empty()) {
        std::fprintf(out_, "%s: failed (%s)\n", p.who.c_str(), p.refused.c_str());
        all_well_ = false;
        return;
    }
    const bool init = in_init_state(module_record(p.address));
    if (p.diffs.empty()) {
        std::fprintf(out_, "%s: unchanged\n", p.who.c_str());
        return;
    }
    const bool sent_ok = !writable(p.diffs, init) || write_module(p.address, p.file, p.now, p.diffs);
    // What the module holds afterwards decides, not what the commands answered.
    const std::vector<Difference> left = settings_differences(p.file, read_module_settings(p.address));
    if (sent_ok && left.empty()) {
        std::fprintf(out_, "%s: restored\n", p.who.c_str());
        return;
    }
    all_well_ = false;
    std::string still;
    for (const Difference& d : left) still += (still.empty() ? "" : ", ") + d.place;
    std::fprintf(out_, "%s: failed%s%s\n", p.who.c_str(), still.empty() ? "" : ", still differs: ", still.c_str());
}

// Only a module that had something to write counts as not written.
void Restore::note_not_written(const Planned& p)
{
    if (p.refused.empty() && writable(p.diffs, in_init_state(module_record(p.address))))
        not_written_ += (not_written_.empty() ? "" : ", ") + p.who.substr(p.who.find_first_not_of(' '));
}

// The line is closed only where the search left it open.
int Restore::finish(int status)
{
    if (searched_ == 0) {
        close_search_line();
    }
    return status;
}

int run_restore_mode(const CommandLine& cl, std::FILE* in, std::FILE* out, std::FILE* err, const StopCheck& stop)
{
    Restore restore(cl, in, out, err);
    return restore.run(stop);
}
