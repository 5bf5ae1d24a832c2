/*
 * Runs the gateway: it starts the Modbus and MQTT sinks, finds the modules on the line, then
 * sweeps them at an interval until a stop is asked for. Gateway::run() fixes the order of the
 * steps, and its helpers share the target, the sinks and the counts through the members. Within a
 * sweep hand_out() turns one module's cells into a reading and passes it to the sinks at once,
 * without waiting for the other modules. The result is 0 after a stop, 1 when no module is found
 * and 2 when the setup or the line fails.
 */
#include "serve/serve_mode.hpp"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "batch/live_record.hpp"
#include "batch/scan_json.hpp"
#include "batch/stop_request.hpp"
#include "link/line.hpp"
#include "link/repeat.hpp"
#include "model/module_table.hpp"
#include "network/identify.hpp"
#include "network/scan_mode.hpp"
#include "platform/clock.hpp"
#include "serve/event_log.hpp"
#include "serve/modbus_server.hpp"
#include "serve/mqtt_sink.hpp"

namespace {

std::int64_t steady_now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// --addresses: each listed module identified as the search would, in the order given. 0 some found;
// 1 none; 2 the line cannot be had.
int identify_listed(const CommandLine& cl, EventLog& log, std::FILE* err, const StopCheck& stop)
{
    // When modules are found the line stays open for the sweeps, and run() closes it; with none
    // found it is closed here.
    if (!open_search_line(cl, cl.baud, err)) return 2;
    clear_module_list();
    clear_present_flags();
    int count = 0;
    // Looks through the entries written so far, so `count` may grow only after the entry is
    // stored.
    auto listed = [&count](int a) {
        for (int n = 0; n < count; ++n)
            if (list_address(n) == a) return true;
        return false;
    };
    for (const int a : cl.addresses) {
        if (stop && stop()) break;
        int found = a;
        // At address 0 the module's own address comes back in `found`, so the check for duplicates
        // below uses that and not the address asked for.
        const bool answered = a == 0 ? identify_at_00(found) == 1 : identify_at(a) == 1;
        if (!answered) {
            log.line("no module answers at address " + std::to_string(a));
            continue;
        }
        if (listed(found)) continue;
        // The list is kept in pages: entry kListPageSize is slot 0 of page 1.
        Program.list_pages[std::size_t(count / kListPageSize)][std::size_t(count % kListPageSize)] =
            std::int16_t(found);
        ++count;
    }
    if (count == 0) {
        close_search_line();
        log.line("no module answers at the addresses given on COM1 (" + cl.com_paths[0] + ") at " +
                 std::to_string(cl.baud) + " baud");
        return 1;
    }
    Program.module_count = count;
    Program.list_page = 0;
    return 0;
}

std::string sinks_text(const std::optional<MqttTarget>& mqtt, const ModbusServer* modbus, const CommandLine& cl)
{
    std::string s;
    if (mqtt) s += "MQTT " + shown_url(*mqtt);
    if (modbus)
        s += std::string(s.empty() ? "" : ", ") + "Modbus TCP " + cl.modbus_host + ":" + std::to_string(modbus->port());
    return s;
}

// One --serve run: the sinks, the modules served and the counts its steps share.
class Gateway {
public:
    // cl and hooks are kept by reference and must outlive the gateway. A hook for the time stamp
    // or the steady clock replaces the real one.
    Gateway(const CommandLine& cl, std::FILE* err, const ServeHooks& hooks)
        : cl_(cl),
          err_(err),
          hooks_(hooks),
          log_(err),
          stamp_(hooks.time_stamp ? hooks.time_stamp : utc_time_stamp),
          now_ms_(hooks.steady_ms ? hooks.steady_ms : steady_now_ms)
    {}
    int run();

private:
    bool stop_asked() const { return hooks_.stop && hooks_.stop(); }
    bool take_mqtt_target();
    bool start_modbus();
    bool start_mqtt();
    void end_sinks();
    int find_modules();
    void announce_modules();
    void sweep_until_stopped();
    void hand_out(int n, std::size_t first);

    const CommandLine& cl_;
    std::FILE* err_;
    const ServeHooks& hooks_;
    EventLog log_;  // before the sinks, which write to it until they end
    const std::function<std::string()> stamp_;
    // Given to the Modbus server as well, so that a reading's taken_ms and the server's clock can
    // be compared.
    const std::function<std::int64_t()> now_ms_;
    std::optional<MqttTarget> target_;
    std::unique_ptr<MqttSink> mqtt_;
    std::unique_ptr<ModbusServer> modbus_;
    // The reason of the last step that failed, filled by the parser or by a sink's start().
    std::string why_;
    // A module that stops answering is told once when lost and once when back.
    std::vector<bool> lost_ = std::vector<bool>(kModuleAddresses, false);
    std::vector<std::string> cells_;
    // Readings are counted as they are handed out, sweeps only when complete, so a stop in
    // mid-sweep leaves its readings in the count.
    long sweeps_ = 0, readings_ = 0;
};

int Gateway::run()
{
    // The sinks first: a wrong address or URL is told before a search of half a minute.
    if (!take_mqtt_target() || !start_modbus() || !start_mqtt()) return 2;
    if (const int found = find_modules(); found != 0) {
        end_sinks();
        return found;
    }
    // A stop during the search can still leave modules found, so it is asked for again before
    // anything is announced.
    if (stop_asked()) {
        close_search_line();
        end_sinks();
        log_.line("stopped during the search: nothing served");
        return 0;
    }
    announce_modules();
    sweep_until_stopped();
    // The sinks end before the line: "offline" goes out while the port is still held.
    end_sinks();
    close_search_line();
    log_.line("stopped after " + std::to_string(sweeps_) + " sweep" + (sweeps_ == 1 ? "" : "s") + ", " +
              std::to_string(readings_) + " reading" + (readings_ == 1 ? "" : "s"));
    return 0;
}

// The broker of --mqtt, checked with its password and CA file; true also when there is none.
bool Gateway::take_mqtt_target()
{
    if (cl_.mqtt_url.empty()) return true;
    target_.emplace();
    if (!parse_mqtt_url(cl_.mqtt_url, *target_, why_)) {
        log_.line(why_);
        return false;
    }
    if (!target_->has_password) {
        // The environment is used only when the URL has no password, and an empty variable counts
        // as none.
        if (const char* p = std::getenv("TAVO_MQTT_PASSWORD"); p && *p) {
            target_->password = p;
            target_->has_password = true;
        }
    }
    if (target_->has_password && target_->user.empty()) {
        log_.line("an MQTT password needs a user name in the URL: mqtt://USER@HOST/PREFIX");
        return false;
    }
    if (!cl_.mqtt_cafile.empty() && !target_->tls) {
        log_.line("--mqtt-cafile is for an mqtts:// URL");
        return false;
    }
    return true;
}

bool Gateway::start_modbus()
{
    if (!cl_.modbus) return true;
    ModbusOptions o;
    o.host = cl_.modbus_host;
    o.port = cl_.modbus_port;
    o.max_clients = cl_.modbus_clients;
    modbus_ = std::make_unique<ModbusServer>(o, log_, now_ms_);
    if (!modbus_->start(why_)) {
        log_.line("Modbus TCP: " + why_);
        return false;
    }
    // Told after a successful start, when the real port is known even if 0 was asked for.
    if (hooks_.modbus_listening) hooks_.modbus_listening(modbus_->port());
    return true;
}

bool Gateway::start_mqtt()
{
    if (!target_) return true;
    MqttOptions o;
    o.target = *target_;
    o.cafile = cl_.mqtt_cafile;
    o.queue = std::size_t(cl_.mqtt_queue);
    mqtt_ = std::make_unique<MqttSink>(o, log_);
    // Fails only for options that cannot work; a broker that is away is tried again in the
    // background.
    if (!mqtt_->start(why_)) {
        log_.line(why_);
        return false;
    }
    return true;
}

void Gateway::end_sinks()
{
    // Either sink may be absent. Stopping MQTT can take a few seconds while "offline" waits for
    // its acknowledgement.
    if (mqtt_) mqtt_->stop();
    if (modbus_) modbus_->stop();
}

// The search, or the modules of --addresses. 0 some found; 1 none; 2 the line cannot be had.
int Gateway::find_modules()
{
    return cl_.addresses.empty() ? search_for_mode(cl_, err_, hooks_.stop)
                                 : identify_listed(cl_, log_, err_, hooks_.stop);
}

// The sinks learn the modules found before their first reading.
void Gateway::announce_modules()
{
    // Units are added before the first sweep; until then the server answers requests to them with
    // an exception.
    for (int n = 0; n < Program.module_count; ++n)
        if (modbus_) modbus_->add_unit(list_address(n), map_channels(module_record(list_address(n))));
    // The broker may not be connected yet: the sink keeps the list and sends it when it is.
    if (mqtt_) mqtt_->set_modules(scan_json_text(cl_.baud));
    log_.line("serving " + std::to_string(Program.module_count) + " module" + (Program.module_count == 1 ? "" : "s") +
              " of COM1 (" + cl_.com_paths[0] + ") at " + std::to_string(cl_.baud) +
              " baud: " + sinks_text(target_, modbus_.get(), cl_));
}

void Gateway::sweep_until_stopped()
{
    auto& clk = platform::clock();
    for (;;) {
        const platform::Nanos began = clk.now();
        if (!sweep_cells(cells_, hooks_.stop, [this](int n, std::size_t first) { hand_out(n, first); })) break;
        ++sweeps_;
        if (hooks_.after_sweep) hooks_.after_sweep(sweeps_);
        // The interval runs from the start of a sweep, not its end: at 5000 ms, a sweep of 1200 ms
        // leaves a pause of 3800 ms. The product is in nanoseconds.
        if (!wait_until(began + platform::Nanos(cl_.interval_ms) * 1'000'000, hooks_.stop)) break;
    }
}

// One module's cells of the sweep, as a reading, to every sink as soon as it is read.
void Gateway::hand_out(int n, std::size_t first)
{
    const int a = list_address(n);
    // The module's cells are the last ones in cells_: with first = 4 and size 6, cell 4 is the
    // channel and cell 5 the value. A single-channel module has the value cell alone.
    const bool multi = cells_.size() - first == 2;
    Reading r;
    // Cells without a reading reach no sink, are not counted and leave the lost mark as it was.
    if (!reading_of_cells(multi ? cells_[first] : std::string(), cells_[multi ? first + 1 : first], r)) return;
    r.address = a;
    r.model = module_record(a).name;
    r.time = stamp_();
    r.taken_ms = now_ms_();
    const bool silent = r.status == ReadingStatus::comm_error;
    // Only a change is logged, so a module that stays silent gives one line and not one for each
    // sweep.
    if (silent != lost_[std::size_t(a)])
        log_.line("module " + module_name(a) + (silent ? " lost: it does not answer" : " back"));
    lost_[std::size_t(a)] = silent;
    if (modbus_)
        modbus_->update(a, r.channel,
                        ChannelImage{true, r.value ? float(*r.value) : NAN, std::uint16_t(r.status), r.taken_ms});
    if (mqtt_) mqtt_->publish(r);
    if (hooks_.reading) hooks_.reading(r);
    ++readings_;
}

}  // namespace

int run_serve_mode(const CommandLine& cl, std::FILE* err, const ServeHooks& hooks)
{
    // Declared before the gateway, so it is still in force while the sinks are being destroyed. By
    // default SIGPIPE, raised by a write to a connection the other side has closed, would end the
    // process.
    const PipeSignalIgnored no_pipe_signal;
    Gateway gateway(cl, err, hooks);
    return gateway.run();
}
