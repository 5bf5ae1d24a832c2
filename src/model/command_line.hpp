#pragma once
// The command line: what to open, how to show it, and the one-shot modes.
#include <array>
#include <optional>
#include <string>
#include <vector>

// How --scan writes the module log's ° and Ω: code page 437 as File / Save does, or UTF-8; automatic is
// UTF-8 on a terminal whose locale is UTF-8, code page 437 everywhere else.
enum class LogEncoding { automatic, cp437, utf8 };
// What --scan prints: the module log, or one JSON object a module.
enum class ScanFormat { text, json };
constexpr long kLongestInterval = 3'600'000;  // an hour between sweeps

struct CommandLine {
    std::array<std::string, 4> com_paths{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
    bool mono = false;
    std::string trace_file;
    long baud = 9600;
    bool baud_given = false;  // in screen mode COM1 starts at this rate
    bool checksum = false;
    std::optional<std::string> command;  // --command TEXT: one transaction
    bool scan = false;                   // --scan: search, print the module log
    int highest = 255;                   // the searches try addresses 0 to this, the screen's as well
    bool no_title = false;               // --no-title: the screen starts with the search, without the title wait
    std::string output_file;
    LogEncoding encoding = LogEncoding::automatic;
    std::string printer;
    bool help = false;
    bool version = false;

    // The search at every rate, its JSON, and the recording of live data.
    bool all_rates = false;  // --all-rates: --scan at each of the eight rates
    ScanFormat format = ScanFormat::text;
    std::string record_file;  // --record FILE: search once, then one CSV row a sweep
    long interval_ms = 1000;  // --interval MS: from one sweep's start to the next
    // --backup FILE / --restore FILE: a network's configuration saved to and put back from a file.
    std::string backup_file;
    std::string restore_file;
    bool dry_run = false;  // --restore: print what differs, write nothing
    bool yes = false;      // --restore: write without asking

    // --serve: the plant gateway, readings handed to an MQTT broker and a Modbus TCP server.
    bool serve = false;
    std::string mqtt_url;     // --mqtt mqtt[s]://[USER[:PASSWORD]@]HOST[:PORT]/PREFIX, checked by the gateway
    std::string mqtt_cafile;  // --mqtt-cafile FILE: the broker's CA for mqtts://
    long mqtt_queue = 1000;   // --mqtt-queue N: readings kept while the broker is away
    bool modbus = false;      // --modbus [HOST:]PORT
    std::string modbus_host = "127.0.0.1";
    int modbus_port = 502;
    int modbus_clients = 16;     // --modbus-clients N: clients served at once
    std::vector<int> addresses;  // --addresses LIST: these modules, no search
};

struct ParseResult {
    bool ok = true;
    std::string error;  // why parsing failed, for stderr
    CommandLine cl;
};

ParseResult parse_command_line(int argc, char** argv);
const char* usage_text();
// What a refused command line prints on standard error: the reason alone and where the usage is, so
// that on a 25-line terminal the reason stays in sight. The reason is shown escaped.
std::string refusal_text(const std::string& reason);
constexpr const char* kProgramVersion = "3.04";
