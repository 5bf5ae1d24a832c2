#pragma once
// --mqtt mqtt[s]://[USER[:PASSWORD]@]HOST[:PORT]/PREFIX: where the gateway publishes.
#include <string>
#include <string_view>

struct MqttTarget {
    bool tls = false;  // mqtts://: the broker's certificate is verified, always
    std::string user;
    std::string password;
    bool has_password = false;
    std::string host;
    int port = 1883;     // 8883 for mqtts://
    std::string prefix;  // topics are PREFIX/...
};

// False with the reason in `why`. USER and PASSWORD may carry %XX escapes (for ':' and '@').
bool parse_mqtt_url(std::string_view url, MqttTarget& target, std::string& why);

// The URL as the log shows it: the password, when there is one, as "***".
std::string shown_url(const MqttTarget& target);

// The password of an mqtt:// or mqtts:// URL in `arg` (alone or after "--mqtt=") overwritten with '*'
// where it stands, so that ps shows no password. True when there was one.
bool wipe_url_password(char* arg);
