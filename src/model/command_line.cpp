#include "model/command_line.hpp"

#include <getopt.h>

#include <charconv>
#include <string_view>

#include "platform/printable.hpp"

namespace {

// Decimal, or hexadecimal after "0x"; no sign, no blanks, and a value past a long refused rather than
// held at its end. A leading zero is not octal: "010" is ten.
bool parse_long(const char* s, long lo, long hi, long& out)
{
    std::string_view t(s ? s : "");
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    if (t.empty() || t[0] == '-') return false;
    long v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    if (ec != std::errc() || end != t.data() + t.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool valid_baud(long b)
{
    switch (b) {
    case 1200:
    case 2400:
    case 4800:
    case 9600:
    case 19200:
    case 38400:
    case 57600:
    case 115200: return true;
    default: return false;
    }
}

// The gateway's values.
bool parse_decimal_or_hex(std::string_view s, long lo, long hi, long& out)
{
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    if (hex) s.remove_prefix(2);
    if (s.empty() || s.size() > 9) return false;
    long v = 0;
    for (char c : s) {
        const int d = c >= '0' && c <= '9'          ? c - '0'
                      : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                    : -1;
        if (d < 0) return false;
        v = v * (hex ? 16 : 10) + d;
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// "5,7,0x10,20-23": each address once, in the order given.
bool parse_address_list(std::string_view text, std::vector<int>& out)
{
    out.clear();
    bool seen[256] = {};
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t dash = item.find('-');
        long from = 0, to = 0;
        if (!parse_decimal_or_hex(item.substr(0, dash), 0, 255, from)) return false;
        to = from;
        if (dash != std::string_view::npos && (!parse_decimal_or_hex(item.substr(dash + 1), 0, 255, to) || to < from))
            return false;
        for (long a = from; a <= to; ++a) {
            if (seen[a]) return false;
            seen[a] = true;
            out.push_back(int(a));
        }
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

// [HOST:]PORT, HOST also as [IPv6].
bool parse_listen_address(std::string_view text, std::string& host, int& port)
{
    std::string_view port_text = text;
    if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        std::string_view h = text.substr(0, colon);
        port_text = text.substr(colon + 1);
        if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
        else if (h.find(':') != std::string_view::npos) return false;  // IPv6 without brackets
        if (h.empty()) return false;
        host = std::string(h);
    }
    long v = 0;
    if (!parse_decimal_or_hex(port_text, 0, 65535, v)) return false;
    port = int(v);
    return true;
}

}  // namespace

std::string refusal_text(const std::string& reason)
{
    return "tavo-util: " + platform::printable(reason) + "\ntry 'tavo-util --help'\n";
}

const char* usage_text()
{
    return "usage: tavo-util [--com1 DEV] [--com2 DEV] [--com3 DEV] [--com4 DEV] [--simulate[=FILE]]\n"
           "                 [--mono] [--baud N] [--trace FILE] [--printer NAME] [--highest N] [--no-title]\n"
           "                 [--help] [--version]\n"
           "       tavo-util [--com1 DEV] [--baud N] [--checksum] --command TEXT\n"
           "       tavo-util [--com1 DEV] [--baud N] --scan [--highest N] [--output FILE] [--encoding E]\n"
           "       tavo-util [--com1 DEV] --scan --all-rates [--highest N] [--output FILE] [--format F]\n"
           "       tavo-util [--com1 DEV] [--baud N] --record FILE [--interval MS] [--highest N]\n"
           "       tavo-util [--com1 DEV] [--baud N] --backup FILE [--highest N]\n"
           "       tavo-util [--com1 DEV] [--baud N] --restore FILE [--dry-run] [--yes] [--highest N]\n"
           "       tavo-util [--com1 DEV] [--baud N] --serve [--mqtt URL] [--modbus [HOST:]PORT]\n"
           "                 [--interval MS] [--highest N | --addresses LIST]\n"
           "\n"
           "  --comN DEV        device of COMN: /dev/ttyUSB0, /dev/ttyS0, tcp:HOST:PORT,\n"
           "                    rfc2217:HOST:PORT, sim[:FILE] (defaults /dev/ttyS0 to /dev/ttyS3)\n"
           "  --simulate[=FILE] COM1 is the simulated network (built-in, or the network FILE)\n"
           "  --mono            monochrome screen\n"
           "  --trace FILE      write every byte on the line, with times, to FILE\n"
           "  --printer NAME    print queue for the module log (default: the default queue)\n"
           "  --baud N          line rate of COM1 (1200 to 115200, default 9600)\n"
           "  --checksum        --command sends and checks a checksum\n"
           "  --command TEXT    send one command (CR added), print the reply, exit 0 on a reply\n"
           "  --scan            search the network, print the module log; exit 1 when none found\n"
           "  --highest N       highest address the searches try (0 to 255, default 255); on the screen\n"
           "                    the start-up search and Search go no higher\n"
           "  --no-title        the screen starts with the search, without the title screen\n"
           "  --output FILE     where --scan writes the module log (default: standard output)\n"
           "  --encoding E      the log's text for --scan: cp437 (as File / Save) or utf8 (default:\n"
           "                    utf8 on a UTF-8 terminal, cp437 elsewhere)\n"
           "  --all-rates       --scan at 1200 to 115200 baud in turn, each module with its rate;\n"
           "                    a key or Ctrl-C stops it with what was found\n"
           "  --format F        what --scan prints: text (the module log) or json\n"
           "  --record FILE     search, then append the main value of every module to the CSV FILE,\n"
           "                    one row a sweep, until Ctrl-C or SIGTERM\n"
           "  --interval MS     time between the starts of two sweeps of --record or --serve\n"
           "                    (0 to 3600000, default 1000)\n"
           "  --backup FILE     search, then save every module's configuration to FILE (JSON)\n"
           "  --restore FILE    compare the network with FILE and write back what differs\n"
           "  --dry-run         --restore only prints what differs (exit 1 when anything does)\n"
           "  --yes             --restore writes without asking\n"
           "  --serve           search, then read every module again and again for the sinks below\n"
           "                    (at least one), until Ctrl-C or SIGTERM\n"
           "  --mqtt URL        publish to mqtt[s]://[USER[:PASSWORD]@]HOST[:PORT]/PREFIX\n"
           "                    (the password better in TAVO_MQTT_PASSWORD)\n"
           "  --mqtt-cafile F   the CA certificate that the broker's must chain to (mqtts://)\n"
           "  --mqtt-queue N    readings kept while the broker is away (1 to 1000000, default 1000)\n"
           "  --modbus [H:]PORT serve the readings over Modbus TCP on HOST (default 127.0.0.1)\n"
           "  --modbus-clients N  Modbus clients served at once (1 to 256, default 16)\n"
           "  --addresses LIST  --serve reads these modules (5,7,20-23) without a search\n"
           "  --help            this text\n"
           "  --version         the program's version\n";
}

ParseResult parse_command_line(int argc, char** argv)
{
    enum {
        kCom1 = 1000,
        kCom2,
        kCom3,
        kCom4,
        kSimulate,
        kMono,
        kTrace,
        kBaud,
        kChecksum,
        kCommand,
        kScan,
        kHighest,
        kOutput,
        kEncoding,
        kPrinter,
        kHelp,
        kVersion,
        kBackup,
        kRestore,
        kDryRun,
        kYes,
        kAllRates = 1100,
        kFormat,
        kRecord,
        kInterval,
        kServe = 1200,
        kMqtt,
        kMqttCafile,
        kMqttQueue,
        kModbus,
        kModbusClients,
        kAddresses,
        kNoTitle
    };
    static const option options[] = {{"com1", required_argument, nullptr, kCom1},
                                     {"com2", required_argument, nullptr, kCom2},
                                     {"com3", required_argument, nullptr, kCom3},
                                     {"com4", required_argument, nullptr, kCom4},
                                     {"simulate", optional_argument, nullptr, kSimulate},
                                     {"mono", no_argument, nullptr, kMono},
                                     {"trace", required_argument, nullptr, kTrace},
                                     {"baud", required_argument, nullptr, kBaud},
                                     {"checksum", no_argument, nullptr, kChecksum},
                                     {"command", required_argument, nullptr, kCommand},
                                     {"scan", no_argument, nullptr, kScan},
                                     {"highest", required_argument, nullptr, kHighest},
                                     {"output", required_argument, nullptr, kOutput},
                                     {"encoding", required_argument, nullptr, kEncoding},
                                     {"printer", required_argument, nullptr, kPrinter},
                                     {"help", no_argument, nullptr, kHelp},
                                     {"version", no_argument, nullptr, kVersion},
                                     {"all-rates", no_argument, nullptr, kAllRates},
                                     {"format", required_argument, nullptr, kFormat},
                                     {"record", required_argument, nullptr, kRecord},
                                     {"interval", required_argument, nullptr, kInterval},
                                     {"backup", required_argument, nullptr, kBackup},
                                     {"restore", required_argument, nullptr, kRestore},
                                     {"dry-run", no_argument, nullptr, kDryRun},
                                     {"yes", no_argument, nullptr, kYes},
                                     {"serve", no_argument, nullptr, kServe},
                                     {"mqtt", required_argument, nullptr, kMqtt},
                                     {"mqtt-cafile", required_argument, nullptr, kMqttCafile},
                                     {"mqtt-queue", required_argument, nullptr, kMqttQueue},
                                     {"modbus", required_argument, nullptr, kModbus},
                                     {"modbus-clients", required_argument, nullptr, kModbusClients},
                                     {"addresses", required_argument, nullptr, kAddresses},
                                     {"no-title", no_argument, nullptr, kNoTitle},
                                     {nullptr, 0, nullptr, 0}};

    ParseResult r;
    bool highest_given = false, encoding_given = false;
    bool format_given = false, interval_given = false;
    bool mqtt_queue_given = false, modbus_clients_given = false, addresses_given = false;
    optind = 0;  // getopt keeps state between calls; start over every time
    opterr = 0;  // we word the errors ourselves
    for (;;) {
        int idx = 0;
        int c = getopt_long(argc, argv, "", options, &idx);
        if (c == -1) break;
        long v = 0;
        switch (c) {
        case kCom1:
        case kCom2:
        case kCom3:
        case kCom4:
            if (!*optarg) {
                r.ok = false;
                r.error = "empty device for --com" + std::to_string(c - kCom1 + 1);
                return r;
            }
            r.cl.com_paths[std::size_t(c - kCom1)] = optarg;
            break;
        case kSimulate: r.cl.com_paths[0] = optarg ? std::string("sim:") + optarg : std::string("sim"); break;
        case kMono: r.cl.mono = true; break;
        case kTrace:
            if (!*optarg) {
                r.ok = false;
                r.error = "empty file name for --trace";
                return r;
            }
            r.cl.trace_file = optarg;
            break;
        case kBaud:
            if (!parse_long(optarg, 1, 115200, v) || !valid_baud(v)) {
                r.ok = false;
                r.error = std::string("bad baud rate '") + optarg +
                          "' (1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200)";
                return r;
            }
            r.cl.baud = v;
            r.cl.baud_given = true;
            break;
        case kChecksum: r.cl.checksum = true; break;
        case kCommand: r.cl.command = optarg; break;
        case kScan: r.cl.scan = true; break;
        case kHighest:
            if (!parse_long(optarg, 0, 255, v)) {
                r.ok = false;
                r.error = std::string("bad highest address '") + optarg + "' (0 to 255)";
                return r;
            }
            r.cl.highest = int(v);
            highest_given = true;
            break;
        case kOutput:
            if (!*optarg) {
                r.ok = false;
                r.error = "empty file name for --output";
                return r;
            }
            r.cl.output_file = optarg;
            break;
        case kEncoding:
            if (std::string_view(optarg) == "cp437") r.cl.encoding = LogEncoding::cp437;
            else if (std::string_view(optarg) == "utf8") r.cl.encoding = LogEncoding::utf8;
            else {
                r.ok = false;
                r.error = std::string("bad encoding '") + optarg + "' (cp437 or utf8)";
                return r;
            }
            encoding_given = true;
            break;
        case kPrinter:
            if (!*optarg) {
                r.ok = false;
                r.error = "empty queue name for --printer";
                return r;
            }
            r.cl.printer = optarg;
            break;
        case kHelp: r.cl.help = true; break;
        case kVersion: r.cl.version = true; break;
        case kAllRates: r.cl.all_rates = true; break;
        case kFormat:
            if (std::string_view(optarg) == "text") r.cl.format = ScanFormat::text;
            else if (std::string_view(optarg) == "json") r.cl.format = ScanFormat::json;
            else {
                r.ok = false;
                r.error = std::string("bad format '") + optarg + "' (text or json)";
                return r;
            }
            format_given = true;
            break;
        case kRecord:
            if (!*optarg) {
                r.ok = false;
                r.error = "empty file name for --record";
                return r;
            }
            r.cl.record_file = optarg;
            break;
        case kInterval:
            if (!parse_long(optarg, 0, kLongestInterval, v)) {
                r.ok = false;
                r.error = std::string("bad interval '") + optarg + "' (0 to 3600000 ms)";
                return r;
            }
            r.cl.interval_ms = v;
            interval_given = true;
            break;
        // The backup and restore modes.
        case kBackup:
        case kRestore:
            if (!*optarg) {
                r.ok = false;
                r.error = std::string("empty file name for --") + (c == kBackup ? "backup" : "restore");
                return r;
            }
            (c == kBackup ? r.cl.backup_file : r.cl.restore_file) = optarg;
            break;
        case kDryRun: r.cl.dry_run = true; break;
        case kYes: r.cl.yes = true; break;
        // The gateway.
        case kServe: r.cl.serve = true; break;
        case kMqtt:
        case kMqttCafile:
            if (!*optarg) {
                r.ok = false;
                r.error = std::string("empty value for --") + (c == kMqtt ? "mqtt" : "mqtt-cafile");
                return r;
            }
            (c == kMqtt ? r.cl.mqtt_url : r.cl.mqtt_cafile) = optarg;
            break;
        case kMqttQueue:
            if (!parse_decimal_or_hex(optarg, 1, 1'000'000, v)) {
                r.ok = false;
                r.error = std::string("bad queue size '") + optarg + "' (1 to 1000000)";
                return r;
            }
            r.cl.mqtt_queue = v;
            mqtt_queue_given = true;
            break;
        case kModbus:
            if (!parse_listen_address(optarg, r.cl.modbus_host, r.cl.modbus_port)) {
                r.ok = false;
                r.error = std::string("bad Modbus address '") + optarg + "' ([HOST:]PORT, PORT 0 to 65535)";
                return r;
            }
            r.cl.modbus = true;
            break;
        case kModbusClients:
            if (!parse_decimal_or_hex(optarg, 1, 256, v)) {
                r.ok = false;
                r.error = std::string("bad client count '") + optarg + "' (1 to 256)";
                return r;
            }
            r.cl.modbus_clients = int(v);
            modbus_clients_given = true;
            break;
        case kAddresses:
            if (!parse_address_list(optarg, r.cl.addresses)) {
                r.ok = false;
                r.error = std::string("bad address list '") + optarg + "' (0 to 255, such as 5,7,20-23, each once)";
                return r;
            }
            addresses_given = true;
            break;
        case kNoTitle: r.cl.no_title = true; break;
        case ':':
            r.ok = false;
            r.error = std::string("option ") + argv[optind - 1] + " needs a value";
            return r;
        default: {
            r.ok = false;
            const char* bad = (optind - 1 < argc && optind >= 1) ? argv[optind - 1] : "?";
            // getopt reports a missing argument of a long option as '?' too
            std::string_view s(bad);
            bool known = false;
            for (const option* o = options; o->name; ++o)
                if (s == std::string("--") + o->name && o->has_arg == required_argument) known = true;
            r.error =
                known ? std::string("option ") + bad + " needs a value" : std::string("unknown option '") + bad + "'";
            return r;
        }
        }
    }
    if (optind < argc) {
        r.ok = false;
        r.error = std::string("unexpected argument '") + argv[optind] + "'";
        return r;
    }
    if (r.cl.command && r.cl.scan) {
        r.ok = false;
        r.error = "--command and --scan cannot be used together";
        return r;
    }
    // The backup and restore modes: one mode a run.
    const bool backup = !r.cl.backup_file.empty(), restore = !r.cl.restore_file.empty();
    const bool record = !r.cl.record_file.empty();
    if (int(backup) + int(restore) + int(record) + int(r.cl.scan) + int(bool(r.cl.command)) + int(r.cl.serve) > 1) {
        r.ok = false;
        r.error = "choose one of --command, --scan, --record, --backup, --restore and --serve";
        return r;
    }
    // An option of a mode not chosen would do nothing: say so rather than run without it.
    auto refuse = [&r](const char* option, const char* mode) {
        r.ok = false;
        r.error = std::string(option) + " is used only with " + mode;
        return r;
    };
    if (r.cl.checksum && !r.cl.command) return refuse("--checksum", "--command");
    // --highest bounds every search, the screen's too; one command searches nothing.
    if (highest_given && r.cl.command) {
        r.ok = false;
        r.error = "--highest and --command cannot be used together";
        return r;
    }
    if (r.cl.dry_run && !restore) return refuse("--dry-run", "--restore");
    if (r.cl.yes && !restore) return refuse("--yes", "--restore");
    if (r.cl.dry_run && r.cl.yes) {
        r.ok = false;
        r.error = "--dry-run and --yes cannot be used together";
        return r;
    }
    if (!r.cl.output_file.empty() && !r.cl.scan) return refuse("--output", "--scan");
    if (encoding_given && !r.cl.scan) return refuse("--encoding", "--scan");

    // The search at every rate, JSON and the recording.
    auto conflict = [&r](const char* a, const char* b) {
        r.ok = false;
        r.error = std::string(a) + " and " + b + " cannot be used together";
        return r;
    };
    if (interval_given && !record && !r.cl.serve) return refuse("--interval", "--record or --serve");
    if (r.cl.all_rates && !r.cl.scan) return refuse("--all-rates", "--scan");
    if (format_given && !r.cl.scan) return refuse("--format", "--scan");
    // Every rate is tried in turn: one given would be ignored.
    if (r.cl.all_rates && r.cl.baud_given) return conflict("--baud", "--all-rates");
    // JSON and the all-rate list are UTF-8 always.
    if (encoding_given && r.cl.all_rates) return conflict("--encoding", "--all-rates");
    if (encoding_given && r.cl.format == ScanFormat::json) return conflict("--encoding", "--format json");
    // The gateway's options.
    for (const auto& [given, option] :
         {std::pair{!r.cl.mqtt_url.empty(), "--mqtt"}, std::pair{!r.cl.mqtt_cafile.empty(), "--mqtt-cafile"},
          std::pair{mqtt_queue_given, "--mqtt-queue"}, std::pair{r.cl.modbus, "--modbus"},
          std::pair{modbus_clients_given, "--modbus-clients"}, std::pair{addresses_given, "--addresses"}})
        if (given && !r.cl.serve) return refuse(option, "--serve");
    if (r.cl.serve && r.cl.mqtt_url.empty() && !r.cl.modbus) {
        r.ok = false;
        r.error = "--serve needs a sink: --mqtt URL, --modbus [HOST:]PORT or both";
        return r;
    }
    if (!r.cl.mqtt_cafile.empty() && r.cl.mqtt_url.empty()) return refuse("--mqtt-cafile", "--mqtt");
    if (mqtt_queue_given && r.cl.mqtt_url.empty()) return refuse("--mqtt-queue", "--mqtt");
    if (modbus_clients_given && !r.cl.modbus) return refuse("--modbus-clients", "--modbus");
    if (addresses_given && highest_given) return conflict("--addresses", "--highest");

    // Colours, the printer and the title screen belong to the screen; the screenless modes have none.
    const bool screenless = r.cl.command || r.cl.scan || record || backup || restore || r.cl.serve;
    for (const auto& [given, option] : {std::pair{r.cl.mono, "--mono"}, std::pair{!r.cl.printer.empty(), "--printer"},
                                        std::pair{r.cl.no_title, "--no-title"}})
        if (screenless && given) {
            r.ok = false;
            r.error = std::string(option) +
                      " is for the screen: it does nothing with --command, --scan, --record, --backup, --restore or "
                      "--serve";
            return r;
        }
    return r;
}
