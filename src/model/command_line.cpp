/*
 * Turns the argument vector into a CommandLine, or into one refusal text. parse_command_line lets
 * getopt_long split the arguments and hands each option to take_option, which checks the value and
 * stores it. Given records the options whose presence cannot be told from the stored value. Once
 * all options are read, check_modes uses both to refuse combinations that do not belong together.
 * The helpers report through Error, where an empty optional means success, and the first refusal
 * ends the parse.
 */
#include "model/command_line.hpp"

#include <getopt.h>

#include <charconv>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/printable.hpp"

namespace {

// Decimal, or hexadecimal after "0x"; no sign, no blanks, and a value past a long refused rather than
// held at its end. A leading zero is not octal: "010" is ten.
bool parse_number(std::string_view t, long lo, long hi, long& out)
{
    int base = 10;
    // A bare "0x" has only two characters, so it stays decimal and is refused at the x.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    // from_chars would accept a minus sign, so it is refused here; the test comes after the prefix
    // is removed and so catches "0x-5" as well.
    if (t.empty() || t[0] == '-' || t[0] == '+') return false;
    long v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    // from_chars stops at the first character that is no digit, so "12a" converts to 12 but leaves
    // end short of the text's end and is refused. out is written only after these tests, so a
    // refused text leaves it alone.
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

// "5,7,0x10,20-23": each address once, in the order given.
bool parse_address_list(std::string_view text, std::vector<int>& out)
{
    // After a refusal out still holds the addresses read up to that point; the caller drops the
    // whole command line then.
    out.clear();
    bool seen[256] = {};
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma the position is npos, and substr then takes the rest of the text. The
        // same holds for the dash below.
        const std::string_view item = text.substr(0, comma);
        const std::size_t dash = item.find('-');
        long from = 0, to = 0;
        // An empty item has no digits and fails here, which refuses "5,,7", a comma at the end and
        // "-5".
        if (!parse_number(item.substr(0, dash), 0, 255, from)) return false;
        to = from;
        // A range may have one address ("7-7") but may not run backwards ("23-20").
        if (dash != std::string_view::npos && (!parse_number(item.substr(dash + 1), 0, 255, to) || to < from))
            return false;
        for (long a = from; a <= to; ++a) {
            // The flags last for the whole list, so an overlap counts as a repeat: "5,4-6" takes
            // 5, then 4, and is refused on reaching 5 again. "5,20-22" gives 5, 20, 21, 22.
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
    // The last colon separates the port, so the colons of a bracketed IPv6 address stay with the
    // host: "[::1]:502" gives host "::1" and port 502. A text without a colon is all port and
    // leaves host at the value it had.
    if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        std::string_view h = text.substr(0, colon);
        port_text = text.substr(colon + 1);
        if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
        else if (h.find(':') != std::string_view::npos) return false;  // IPv6 without brackets
        // Refuses ":502" and "[]:502", where a colon promises a host but none is there.
        if (h.empty()) return false;
        host = std::string(h);
    }
    long v = 0;
    // host may have been replaced by now even if the port is refused. That does no harm as long as
    // the caller gives up the whole command line on false.
    if (!parse_number(port_text, 0, 65535, v)) return false;
    port = int(v);
    return true;
}

// The values start above the character codes, so none can be mistaken for the '?' or ':' that
// getopt_long returns for an error. kCom1 to kCom4 must stay consecutive and in order, because
// take_option computes the port from the difference.
enum Option {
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
    kAllRates,
    kFormat,
    kRecord,
    kInterval,
    kServe,
    kMqtt,
    kMqttCafile,
    kMqttQueue,
    kModbus,
    kModbusClients,
    kAddresses,
    kNoTitle
};

// With a null flag pointer getopt_long returns the last member, the Option value. The entry of
// nulls at the end stops both getopt_long and the loop in refused_option. An optional argument is
// taken only in the form --simulate=FILE; a separate word after --simulate is left as an argument
// of its own.
const option kOptions[] = {{"com1", required_argument, nullptr, kCom1},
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

// Which options were given whose values have defaults (a default cannot tell).
struct Given {
    // Each flag is set when its option appears. "--interval 1000" without a mode that uses it can
    // so be refused, although 1000 is also the default.
    bool highest = false, encoding = false, format = false, interval = false;
    bool mqtt_queue = false, modbus_clients = false, addresses = false;
};

using Error = std::optional<std::string>;

// A file, device or queue name: anything but empty.
Error take_name(const char* arg, std::string& to, const char* what, const char* option)
{
    // The target is written only when the name is accepted. The what and option texts serve just
    // to word the refusal.
    if (!*arg) return std::string("empty ") + what + " for --" + option;
    to = arg;
    return {};
}

// A number within lo..hi, or the refusal that quotes the text given.
Error take_number(const char* arg, long lo, long hi, long& to, const char* what, const char* range)
{
    // Parsed into a local first, so a refused number leaves the default in the target. range is
    // only the wording of lo and hi, and has to be kept in step with them by hand.
    long v = 0;
    if (!parse_number(arg, lo, hi, v)) return std::string("bad ") + what + " '" + arg + "' (" + range + ")";
    to = v;
    return {};
}

// One of a few words, each giving its value.
template <typename T>
Error take_word(const char* arg, std::initializer_list<std::pair<const char*, T>> words, T& to, const char* what,
                const char* choices)
{
    // The whole word must match, in lower case as listed: "UTF8" is refused with the choices
    // quoted.
    for (const auto& [word, value] : words)
        if (std::string_view(arg) == word) {
            to = value;
            return {};
        }
    return std::string("bad ") + what + " '" + arg + "' (" + choices + ")";
}

// The value of one option into the command line.
Error take_option(int c, const char* arg, CommandLine& cl, Given& given)
{
    // Takes the number for options whose field is not a long: take_number writes a long, and the
    // case narrows it after the range check.
    long v = 0;
    Error e;
    switch (c) {
    case kCom1:
    case kCom2:
    case kCom3:
    case kCom4: {
        // For kCom3 the difference is 2, which gives the name "com3" and the path at index 2.
        const std::string option = "com" + std::to_string(c - kCom1 + 1);
        return take_name(arg, cl.com_paths[std::size_t(c - kCom1)], "device", option.c_str());
    }
    // arg is null when --simulate has no =FILE. This writes the same path as --com1, so of the two
    // the one given later wins.
    case kSimulate: cl.com_paths[0] = arg ? std::string("sim:") + arg : std::string("sim"); return {};
    case kMono: cl.mono = true; return {};
    case kTrace: return take_name(arg, cl.trace_file, "file name", "trace");
    case kBaud:
        // The range test alone would let through rates such as 1201; valid_baud then accepts just
        // the eight listed ones.
        if (!parse_number(arg, 1, 115200, v) || !valid_baud(v))
            return std::string("bad baud rate '") + arg + "' (1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200)";
        cl.baud = v;
        // Lets check_modes tell a given rate from the default, and lets the screen mode leave its
        // own rate alone when none was given.
        cl.baud_given = true;
        return {};
    case kChecksum: cl.checksum = true; return {};
    // An empty text is accepted here, unlike for the names, and still selects the command mode,
    // which is chosen by the presence of a command.
    case kCommand: cl.command = arg; return {};
    case kScan: cl.scan = true; return {};
    case kHighest:
        given.highest = true;
        e = take_number(arg, 0, 255, v, "highest address", "0 to 255");
        // The field changes only after success; e carries the refusal otherwise.
        if (!e) cl.highest = int(v);
        return e;
    case kOutput: return take_name(arg, cl.output_file, "file name", "output");
    case kEncoding:
        given.encoding = true;
        return take_word(arg, {std::pair{"cp437", LogEncoding::cp437}, std::pair{"utf8", LogEncoding::utf8}},
                         cl.encoding, "encoding", "cp437 or utf8");
    case kPrinter: return take_name(arg, cl.printer, "queue name", "printer");
    case kHelp: cl.help = true; return {};
    case kVersion: cl.version = true; return {};
    case kAllRates: cl.all_rates = true; return {};
    case kFormat:
        given.format = true;
        return take_word(arg, {std::pair{"text", ScanFormat::text}, std::pair{"json", ScanFormat::json}}, cl.format,
                         "format", "text or json");
    case kRecord: return take_name(arg, cl.record_file, "file name", "record");
    case kInterval:
        given.interval = true;
        return take_number(arg, 0, kLongestInterval, cl.interval_ms, "interval", "0 to 3600000 ms");
    case kBackup: return take_name(arg, cl.backup_file, "file name", "backup");
    case kRestore: return take_name(arg, cl.restore_file, "file name", "restore");
    case kDryRun: cl.dry_run = true; return {};
    case kYes: cl.yes = true; return {};
    case kServe: cl.serve = true; return {};
    case kMqtt: return take_name(arg, cl.mqtt_url, "value", "mqtt");
    case kMqttCafile: return take_name(arg, cl.mqtt_cafile, "value", "mqtt-cafile");
    case kMqttQueue:
        given.mqtt_queue = true;
        return take_number(arg, 1, 1'000'000, cl.mqtt_queue, "queue size", "1 to 1000000");
    case kModbus:
        if (!parse_listen_address(arg, cl.modbus_host, cl.modbus_port))
            return std::string("bad Modbus address '") + arg + "' ([HOST:]PORT, PORT 0 to 65535)";
        // Set only once the address was accepted. check_modes reads it as "Modbus was asked for",
        // since the port itself may be 0.
        cl.modbus = true;
        return {};
    case kModbusClients:
        given.modbus_clients = true;
        e = take_number(arg, 1, 256, v, "client count", "1 to 256");
        if (!e) cl.modbus_clients = int(v);
        return e;
    case kAddresses:
        given.addresses = true;
        if (!parse_address_list(arg, cl.addresses))
            return std::string("bad address list '") + arg + "' (0 to 255, such as 5,7,20-23, each once)";
        return {};
    case kNoTitle: cl.no_title = true; return {};
    }
    // Reached only by a value without a case, such as a new entry in kOptions that was not added
    // above.
    return std::string("unknown option");
}

// What getopt could not take: an unknown option, or a known one without its value (a long option's
// missing value comes back as '?' too).
std::string refused_option(int c, int argc, char** argv)
{
    if (c == ':') return std::string("option ") + argv[optind - 1] + " needs a value";
    // getopt_long has already stepped past a long option it refuses, so the option is the argument
    // before optind. The bounds keep the index inside argv.
    const char* bad = (optind - 1 < argc && optind >= 1) ? argv[optind - 1] : "?";
    const std::string_view s(bad);
    // Tells the two causes of '?' apart: "--trace" as the last word matches an entry with a
    // required value and "needs a value", while "--foo" matches none and is unknown.
    for (const option* o = kOptions; o->name; ++o)
        if (s == std::string("--") + o->name && o->has_arg == required_argument)
            return std::string("option ") + bad + " needs a value";
    return std::string("unknown option '") + bad + "'";
}

// The options that belong to one mode, or to the screen, given without it: each would do nothing, so the
// run is refused rather than made without it.
Error check_modes(const CommandLine& cl, const Given& given)
{
    // The checks run in order and the first that fails gives the message. Several rely on the ones
    // before them, so a new check belongs after those that settle its mode.
    const bool backup = !cl.backup_file.empty(), restore = !cl.restore_file.empty();
    const bool record = !cl.record_file.empty();
    const auto only = [](const char* option, const char* mode) {
        return std::string(option) + " is used only with " + mode;
    };
    const auto conflict = [](const char* a, const char* b) {
        return std::string(a) + " and " + b + " cannot be used together";
    };

    // This pair gets its own wording, so it has to be tested before the general count below, which
    // would catch it too.
    if (cl.command && cl.scan) return conflict("--command", "--scan");
    // Each mode adds 1 when asked for. A sum of 0 is fine and means the screen, or just --help or
    // --version.
    if (int(backup) + int(restore) + int(record) + int(cl.scan) + int(bool(cl.command)) + int(cl.serve) > 1)
        return std::string("choose one of --command, --scan, --record, --backup, --restore and --serve");
    if (cl.checksum && !cl.command) return only("--checksum", "--command");
    // --highest bounds every search, the screen's too; one command searches nothing.
    if (given.highest && cl.command) return conflict("--highest", "--command");
    if (cl.dry_run && !restore) return only("--dry-run", "--restore");
    if (cl.yes && !restore) return only("--yes", "--restore");
    // Both options need --restore, and the two lines above have settled that, so only their clash
    // is left to test.
    if (cl.dry_run && cl.yes) return conflict("--dry-run", "--yes");
    if (!cl.output_file.empty() && !cl.scan) return only("--output", "--scan");
    if (given.encoding && !cl.scan) return only("--encoding", "--scan");

    // The search at every rate, JSON and the recording.
    if (given.interval && !record && !cl.serve) return only("--interval", "--record or --serve");
    if (cl.all_rates && !cl.scan) return only("--all-rates", "--scan");
    if (given.format && !cl.scan) return only("--format", "--scan");
    // Every rate is tried in turn: one given would be ignored.
    if (cl.all_rates && cl.baud_given) return conflict("--baud", "--all-rates");
    // JSON and the all-rate list are UTF-8 always.
    if (given.encoding && cl.all_rates) return conflict("--encoding", "--all-rates");
    // --encoding without --scan was refused further up, so here the scan is certain and only its
    // output form matters.
    if (given.encoding && cl.format == ScanFormat::json) return conflict("--encoding", "--format json");

    // The gateway's options.
    for (const auto& [on, option] :
         {std::pair{!cl.mqtt_url.empty(), "--mqtt"}, std::pair{!cl.mqtt_cafile.empty(), "--mqtt-cafile"},
          std::pair{given.mqtt_queue, "--mqtt-queue"}, std::pair{cl.modbus, "--modbus"},
          std::pair{given.modbus_clients, "--modbus-clients"}, std::pair{given.addresses, "--addresses"}})
        if (on && !cl.serve) return only(option, "--serve");
    // The loop above has tied the sink options to --serve; this is the reverse, a gateway with
    // nowhere to send its readings.
    if (cl.serve && cl.mqtt_url.empty() && !cl.modbus)
        return std::string("--serve needs a sink: --mqtt URL, --modbus [HOST:]PORT or both");
    // The loop has shown that --serve is on, but the other sink may be the one given: "--serve
    // --modbus 502 --mqtt-cafile F" passes the loop and is refused here.
    if (!cl.mqtt_cafile.empty() && cl.mqtt_url.empty()) return only("--mqtt-cafile", "--mqtt");
    if (given.mqtt_queue && cl.mqtt_url.empty()) return only("--mqtt-queue", "--mqtt");
    if (given.modbus_clients && !cl.modbus) return only("--modbus-clients", "--modbus");
    // A list of addresses replaces the search, so there would be nothing for --highest to bound.
    if (given.addresses && given.highest) return conflict("--addresses", "--highest");

    // Colours, the printer and the title screen belong to the screen; the screenless modes have none.
    const bool screenless = cl.command || cl.scan || record || backup || restore || cl.serve;
    // The three options are tested in this order, and the message names the first one found.
    // Without a mode option the screen runs and all three are allowed.
    for (const auto& [on, option] : {std::pair{cl.mono, "--mono"}, std::pair{!cl.printer.empty(), "--printer"},
                                     std::pair{cl.no_title, "--no-title"}})
        if (screenless && on)
            return std::string(option) +
                   " is for the screen: it does nothing with --command, --scan, --record, --backup, --restore or "
                   "--serve";
    return {};
}

}  // namespace

// A reason may quote an argument as typed, so it goes through platform::printable before it is put
// between the program's own lines.
std::string refusal_text(const std::string& reason)
{
    return "tavo-util: " + platform::printable(reason) + "\ntry 'tavo-util --help'\n";
}

const char* usage_text()
{
    // The ranges, defaults and option names are plain text here. Nothing ties them to kOptions,
    // take_option or the CommandLine defaults, so a change there has to be repeated by hand.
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
    // Only a failure touches ok in this function, so success rests on the value it starts with.
    ParseResult r;
    Given given;
    // Returns a copy of r that also holds the options stored before the error; callers must look
    // at ok before they use them.
    const auto fail = [&r](std::string error) {
        r.ok = false;
        r.error = std::move(error);
        return r;
    };
    optind = 0;  // getopt keeps state between calls; start over every time
    opterr = 0;  // we word the errors ourselves
    for (;;) {
        int idx = 0;
        // The empty string means there are no short options. As it does not begin with a colon, a
        // missing value is reported as '?', which refused_option sorts out.
        const int c = getopt_long(argc, argv, "", kOptions, &idx);
        if (c == -1) break;
        if (c == ':' || c == '?') return fail(refused_option(c, argc, argv));
        // optarg is null for an option without a value; take_option passes it on only for options
        // that require one, and tests it for --simulate.
        if (Error e = take_option(c, optarg, r.cl, given)) return fail(*e);
    }
    // Whatever getopt_long did not take as an option or its value is found from optind on, so
    // "tavo-util foo --scan" is refused with 'foo'.
    if (optind < argc) return fail(std::string("unexpected argument '") + argv[optind] + "'");
    // Runs after the loop because a combination can be judged only when all options are known;
    // "--yes --restore F" and "--restore F --yes" are therefore treated alike.
    if (Error e = check_modes(r.cl, given)) return fail(*e);
    return r;
}
