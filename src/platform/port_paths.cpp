/*
 * Sorts port paths by their prefix and splits server addresses into host and port. port_kind looks
 * at the prefix alone, so a malformed address still gets its kind and is refused only by
 * parse_server_path, which parse_tcp_path calls with its scheme fixed. That parser puts the first
 * problem it meets in `why` and leaves host and port untouched unless it succeeds.
 */
#include "platform/port_paths.hpp"
#include "platform/printable.hpp"

namespace platform {

namespace {
bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
}  // namespace

PortKind port_kind(const std::string& path)
{
    // The colon is part of the prefix test, so "simple" is a device path and not a simulation.
    if (path == "sim" || starts_with(path, "sim:")) return PortKind::Sim;
    if (starts_with(path, "tcp:")) return PortKind::Tcp;
    if (starts_with(path, "rfc2217:")) return PortKind::Rfc2217;
    return PortKind::Termios;
}

bool parse_tcp_path(const std::string& path, std::string& host, int& port, std::string& why)
{
    return parse_server_path(path, "tcp", host, port, why);
}

bool parse_server_path(const std::string& path, const std::string& scheme, std::string& host, int& port,
                       std::string& why)
{
    const std::string prefix = scheme + ":";
    if (!starts_with(path, prefix.c_str())) {
        why = "not a " + scheme + ":HOST:PORT address";
        return false;
    }
    const std::string rest = path.substr(prefix.size());
    std::string h;
    std::string p;
    // In "[::1]:4001" the bracket closes at index 4, so the host is "::1" without brackets and the
    // port text starts at index 6.
    if (starts_with(rest, "[")) {
        const auto close = rest.find(']');
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
            why = "malformed address, expected " + scheme + ":[V6ADDRESS]:PORT";
            return false;
        }
        h = rest.substr(1, close - 1);
        p = rest.substr(close + 2);
    } else {
        // Split at the last colon: "::1:4001" leaves "::1" as the host, which the colon check
        // below then refuses.
        const auto colon = rest.rfind(':');
        if (colon == std::string::npos) {
            why = "missing port, expected " + scheme + ":HOST:PORT";
            return false;
        }
        h = rest.substr(0, colon);
        p = rest.substr(colon + 1);
        if (h.find(':') != std::string::npos) {
            why = "an IPv6 host goes in brackets: " + scheme + ":[V6ADDRESS]:PORT";
            return false;
        }
    }
    if (h.empty()) {
        why = "missing host, expected " + scheme + ":HOST:PORT";
        return false;
    }
    // At most five digits get through to stoi, so it cannot throw; "99999" passes here and fails
    // the range check.
    if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) {
        why = "bad port \"" + printable(p) + "\", expected 1 to 65535";
        return false;
    }
    const int n = std::stoi(p);
    if (n < 1 || n > 65535) {
        why = "bad port \"" + printable(p) + "\", expected 1 to 65535";
        return false;
    }
    host = h;
    port = n;
    return true;
}

std::string sim_file_of(const std::string& path) { return starts_with(path, "sim:") ? path.substr(4) : std::string(); }

}  // namespace platform
