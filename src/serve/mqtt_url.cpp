/*
 * Takes an MQTT URL apart into a target, writes a target back for the log with its password
 * masked, and blots the password out of a command-line argument in place. parse_mqtt_url() cuts
 * from the outside in: scheme, then the first '/' between authority and prefix, then user, host
 * and port. wipe_url_password() finds the password by the same separators, so a change to how one
 * splits the text must be made in the other too.
 */
#include "serve/mqtt_url.hpp"

#include <cstring>

namespace {

// Turns "%3A" into ':' (3 * 16 + 10 = 58). False for a '%' without two hex digits after it; `out`
// then holds the part done so far.
bool unescape(std::string_view in, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        // Both digits must lie inside the text: "%4" fails here, since 0 + 2 >= 2.
        if (i + 2 >= in.size()) return false;
        const int hi = hex(in[i + 1]), lo = hex(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Where the part after the scheme starts, 0 for a text that is no MQTT URL.
std::size_t after_scheme(std::string_view url, bool& tls)
{
    for (const auto& [scheme, secure] : {std::pair{"mqtt://", false}, std::pair{"mqtts://", true}})
        if (url.substr(0, std::strlen(scheme)) == scheme) {
            tls = secure;
            return std::strlen(scheme);
        }
    return 0;
}

}  // namespace

bool parse_mqtt_url(std::string_view url, MqttTarget& t, std::string& why)
{
    // Nothing of an earlier target survives; after a failure the fields read so far stay filled
    // in.
    t = MqttTarget{};
    const std::size_t start = after_scheme(url, t.tls);
    if (start == 0) {
        why = "the MQTT URL must start with mqtt:// or mqtts://";
        return false;
    }
    t.port = t.tls ? 8883 : 1883;
    std::string_view rest = url.substr(start);
    // The first '/' ends the authority, so a '/' in a password has to be written %2F.
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        why = "the MQTT URL needs a topic prefix: mqtt://HOST/PREFIX";
        return false;
    }
    std::string_view authority = rest.substr(0, slash);
    const std::string_view prefix = rest.substr(slash + 1);
    // The last '@' divides, and below it the first ':' does: "bob:a@b:c@host" gives user "bob" and
    // password "a@b:c". A ':' in the user name needs its escape.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        authority = authority.substr(at + 1);
        const std::size_t colon = userinfo.find(':');
        if (!unescape(userinfo.substr(0, colon), t.user) || t.user.empty()) {
            why = "bad user name in the MQTT URL";
            return false;
        }
        if (colon != std::string_view::npos) {
            // Set for "bob:@host" too: an empty password is still a password given.
            t.has_password = true;
            if (!unescape(userinfo.substr(colon + 1), t.password)) {
                why = "bad password in the MQTT URL";
                return false;
            }
        }
    }
    // HOST, [IPv6] or either with :PORT.
    std::string_view tail;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            why = "bad host in the MQTT URL";
            return false;
        }
        // "[::1]:1884" gives host "::1" and tail ":1884". Without brackets the first ':' would be
        // taken for the port's.
        t.host = std::string(authority.substr(1, close - 1));
        tail = authority.substr(close + 1);
    } else {
        const std::size_t colon = authority.find(':');
        t.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) tail = authority.substr(colon);
    }
    if (t.host.empty() || (!tail.empty() && tail.front() != ':')) {
        why = t.host.empty() ? "the MQTT URL has no host" : "bad host in the MQTT URL";
        return false;
    }
    if (!tail.empty()) {
        const std::string_view port_text = tail.substr(1);
        long port = 0;
        for (char c : port_text) {
            // The size is checked before the next digit is added, so a long row of digits stops
            // early instead of overflowing: port never passes 655359.
            if (c < '0' || c > '9' || port > 65535) {
                port = -1;
                break;
            }
            port = port * 10 + (c - '0');
        }
        if (port_text.empty() || port < 1 || port > 65535) {
            why = "bad port in the MQTT URL (1 to 65535)";
            return false;
        }
        t.port = int(port);
    }
    // Topics are built under the prefix: no wildcard, no empty level.
    if (prefix.empty() || prefix.find_first_of("+#") != std::string_view::npos || prefix.front() == '/' ||
        prefix.back() == '/' || prefix.find("//") != std::string_view::npos) {
        why = "bad topic prefix in the MQTT URL (not empty, no '+', '#' or empty level)";
        return false;
    }
    t.prefix = std::string(prefix);
    return true;
}

std::string shown_url(const MqttTarget& t)
{
    std::string s = t.tls ? "mqtts://" : "mqtt://";
    if (!t.user.empty()) s += t.user + (t.has_password ? ":***" : "") + "@";
    s += t.host.find(':') != std::string::npos ? "[" + t.host + "]" : t.host;
    return s + ":" + std::to_string(t.port) + "/" + t.prefix;
}

// The text keeps its length and whatever reads `arg` later sees the stars, so the URL must be
// copied out beforehand.
bool wipe_url_password(char* arg)
{
    std::string_view text(arg);
    std::size_t offset = 0;
    if (text.substr(0, 7) == "--mqtt=") offset = 7;
    bool tls = false;
    const std::size_t start = after_scheme(text.substr(offset), tls);
    if (start == 0) return false;
    const std::size_t from = offset + start;
    const std::size_t slash = text.find('/', from);
    const std::size_t end = slash == std::string_view::npos ? text.size() : slash;
    const std::size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string_view::npos || at < from) return false;
    const std::size_t colon = text.find(':', from);
    // A first ':' behind the '@' belongs to the port, so there is no password to wipe.
    if (colon == std::string_view::npos || colon > at) return false;
    for (std::size_t i = colon + 1; i < at; ++i) arg[i] = '*';
    return at > colon + 1;
}
