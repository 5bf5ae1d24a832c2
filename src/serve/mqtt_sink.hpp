#pragma once
// The readings published to an MQTT broker: PREFIX/<address>/<channel> retained at QoS 1,
// PREFIX/status "online" (its will "offline"), PREFIX/modules the module list. The broker may come and
// go: readings are kept in a bounded queue meanwhile, and the connection is tried again with a backoff
// up to 30 s, on a thread of its own, so that nothing here waits for the network.
#include <memory>
#include <string>

#include "serve/event_log.hpp"
#include "serve/mqtt_url.hpp"
#include "serve/reading.hpp"

struct MqttOptions {
    MqttTarget target;
    std::string cafile;         // mqtts://: the CA to verify the broker with (empty: the system's)
    std::size_t queue = 1000;   // readings kept while the broker is away
    int first_retry_ms = 1000;  // the backoff's first pause, doubled up to max_retry_ms
    int max_retry_ms = 30'000;
    int keepalive_s = 15;
};

class MqttSink {
public:
    MqttSink(MqttOptions options, EventLog& log);
    ~MqttSink();
    MqttSink(const MqttSink&) = delete;
    MqttSink& operator=(const MqttSink&) = delete;

    // The client set up and the first connection tried in the background; false (and why) when the
    // options cannot work at all (a CA file that cannot be read).
    bool start(std::string& why);
    // The retained module list, now and at every connection.
    void set_modules(const std::string& json);
    // Published at once while connected, queued while not.
    void publish(const Reading& r);
    // "offline" published (and waited for, a few seconds at most) while connected, then disconnected.
    void stop();

    long queued_dropped() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};
