/*
 * Publishes readings to an MQTT broker through libmosquitto, on a network thread that connects,
 * runs the library's loop and reconnects after a loss. publish() hands a reading to the library or
 * leaves it in a bounded queue; on_connect() and on_publish(), called from that loop, drain the
 * queue as room appears. Callers and the network thread share one State, its changing part guarded
 * by a single lock. start() finishes the client's setup before the thread begins, and stop() sends
 * the last "offline" before letting it end.
 */
#include "serve/mqtt_sink.hpp"

#include <mosquitto.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "serve/message_queue.hpp"

namespace {

// mosquitto_lib_init() is not thread safe, so it runs once however many sinks are started.
std::once_flag LibraryStarted;

// The library's texts without their full stop: they stand inside a line of ours.
std::string without_stop(std::string s)
{
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string result_text(int rc)
{
    // With MOSQ_ERR_ERRNO the cause stands in errno, so this must be called before anything else
    // can change it.
    return without_stop(rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc));
}

}  // namespace

// Held by unique_ptr, so its address stays put: the library keeps it as the callbacks' user
// pointer.
struct MqttSink::State {
    // Declared before queue, which the constructor sizes from it: members are built in this order.
    MqttOptions opt;
    EventLog& log;
    mosquitto* m = nullptr;
    std::thread network;

    std::mutex lock;  // everything below
    std::condition_variable changed;
    bool connected = false;
    bool ever_connected = false;
    bool stopping = false;
    // Kept after it is sent, because on_connect() publishes it again at each connection.
    std::string modules;
    MessageQueue queue;
    // Published and not yet acknowledged: the library keeps these (and sends them again after a
    // reconnection); no more than the queue's size, so that a slow broker cannot make it grow either.
    long unacked = 0;
    std::string last_failure;   // a failure is told once until something changes
    bool attempt_told = false;  // the broker's own refusal of this attempt was told
    // The message id of the last "offline": its acknowledgement sets offline_sent, which stop()
    // waits for.
    int offline_mid = -1;
    bool offline_sent = false;

    State(MqttOptions o, EventLog& l) : opt(std::move(o)), log(l), queue(opt.queue) {}

    std::string topic(const std::string& tail) const { return opt.target.prefix + "/" + tail; }

    // Under the lock.
    bool send(const std::string& t, const std::string& payload, int* mid = nullptr)
    {
        // QoS 1 and retained: the broker acknowledges the message, which on_publish() counts off,
        // and hands the newest one on a topic to later subscribers.
        if (mosquitto_publish(m, mid, t.c_str(), int(payload.size()), payload.data(), 1, true) != MOSQ_ERR_SUCCESS)
            return false;
        ++unacked;
        return true;
    }
    // With a capacity of 1000, no reading goes out while 1000 messages are unacknowledged. The
    // status and the module list skip this check but are counted too.
    bool room() const { return connected && unacked < long(queue.capacity()); }
    // What waits in the queue, oldest first, while the library has room for it.
    void drain()
    {
        QueuedMessage q;
        while (room() && queue.pop(q))
            if (!send(q.topic, q.payload)) {
                queue.push(std::move(q));  // back at the end: rare, and only on a failed publish
                break;
            }
    }

    void on_connect(int rc)
    {
        // The lock is not recursive; run() calls mosquitto_loop() without holding it, so that the
        // callbacks can take it.
        std::unique_lock<std::mutex> hold(lock);
        if (rc != 0) {
            const std::string why = "MQTT broker refused the connection: " + without_stop(mosquitto_connack_string(rc));
            if (why != last_failure) log.line(why);
            last_failure = why;
            // Keeps run() from adding a "not reached" line for an attempt the broker has already
            // answered.
            attempt_told = true;
            return;
        }
        connected = true;
        // After a connection the same failure is news again and gets its line.
        last_failure.clear();
        send(topic("status"), "online");
        if (!modules.empty()) send(topic("modules"), modules);
        // Counted before drain() empties the queue, so the line tells what had waited: "3 queued
        // readings to send, 0 dropped".
        const std::size_t kept = queue.size();
        const long dropped = queue.take_dropped();
        drain();
        std::string text =
            std::string("MQTT broker connected") + (ever_connected ? " again" : "") + ": " + shown_url(opt.target);
        if (ever_connected || kept > 0 || dropped)
            text += "; " + std::to_string(kept) + " queued reading" + (kept == 1 ? "" : "s") + " to send, " +
                    std::to_string(dropped) + " dropped";
        ever_connected = true;
        log.line(text);
        changed.notify_all();
    }

    void on_disconnect(int rc)
    {
        std::unique_lock<std::mutex> hold(lock);
        const bool was = connected;
        connected = false;
        // Only the loss of a working connection is told: a refusal has its line from on_connect(),
        // and during a stop the end is expected.
        if (was && !stopping)
            log.line("MQTT broker lost (" + (rc == 0 ? std::string("disconnected") : result_text(rc)) +
                     "): readings kept, " + std::to_string(queue.capacity()) + " at most");
        changed.notify_all();
    }

    void on_publish(int mid)
    {
        std::unique_lock<std::mutex> hold(lock);
        if (unacked > 0) --unacked;
        if (mid == offline_mid) offline_sent = true;
        // Each acknowledgement makes room, so a long queue empties at the pace the broker
        // confirms.
        drain();
        changed.notify_all();
    }

    void failed(const std::string& why)
    {
        std::unique_lock<std::mutex> hold(lock);
        const std::string text = "MQTT broker " + shown_url(opt.target) + " not reached (" + why + "): trying again";
        // The whole text is compared, so a broker that stays away for the same reason gives one
        // line, not one for each retry.
        if (text != last_failure) log.line(text);
        last_failure = text;
    }

    // Until stop(): the connection, and again after each loss, with the pause doubled each time.
    void run()
    {
        // With the defaults the pauses run 1, 2, 4, 8, 16 and then 30 s. A connection that came up
        // sets the pause back to 1 s.
        int pause_ms = opt.first_retry_ms;
        bool first = true;
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(lock);
                if (stopping) return;
                attempt_told = false;
            }
            // The TCP connection and the TLS handshake go on in the loop below, where a stop is seen.
            const int rc = first ? mosquitto_connect_async(m, opt.target.host.c_str(), opt.target.port, opt.keepalive_s)
                                 : mosquitto_reconnect_async(m);
            if (rc == MOSQ_ERR_SUCCESS) {
                // The library now knows host and port, so later rounds only reconnect; until then
                // the full connect is repeated.
                first = false;
                bool was_up = false;
                int lost = MOSQ_ERR_SUCCESS;
                const auto began = std::chrono::steady_clock::now();
                // Waits at most 100 ms for traffic, then returns, so the flags below are looked at
                // even when the broker is silent.
                while ((lost = mosquitto_loop(m, 100, 1)) == MOSQ_ERR_SUCCESS) {
                    std::unique_lock<std::mutex> hold(lock);
                    if (connected) {
                        was_up = true;
                        pause_ms = opt.first_retry_ms;
                    }
                    // While still connected the loop goes on after a stop, so that the disconnect
                    // asked for by stop() can be carried out.
                    if (stopping && !connected) return;
                    // A server that takes the connection and never answers it as a broker would.
                    if (!was_up &&
                        std::chrono::steady_clock::now() - began > std::chrono::seconds(2 * opt.keepalive_s)) {
                        // With the default keepalive of 15 s the far end has had 30 s. The lock is
                        // given up first, since on_disconnect() needs it.
                        hold.unlock();
                        mosquitto_disconnect(m);
                        lost = MOSQ_ERR_CONN_LOST;
                        break;
                    }
                }
                // Saved at once, because the calls below may change errno.
                const int lost_errno = errno;
                bool told = false;
                {
                    std::unique_lock<std::mutex> hold(lock);
                    told = attempt_told;
                }
                // A connection that never came up: refused, the TLS handshake failed, or the far end took
                // the connection and said nothing a broker would.
                if (!was_up && !told) {
                    std::string why = "no answer to the connection";
                    if (lost == MOSQ_ERR_TLS) why = result_text(lost);
                    if (lost == MOSQ_ERR_ERRNO && lost_errno != 0) why = std::strerror(lost_errno);
                    failed(why);
                }
            } else {
                failed(result_text(rc));
            }
            std::unique_lock<std::mutex> hold(lock);
            // stop() cuts the pause short through changed.
            changed.wait_for(hold, std::chrono::milliseconds(pause_ms), [this] { return stopping; });
            if (stopping) return;
            pause_ms = std::min(pause_ms * 2, opt.max_retry_ms);
        }
    }
};

MqttSink::MqttSink(MqttOptions options, EventLog& log) : s_(std::make_unique<State>(std::move(options), log)) {}

MqttSink::~MqttSink()
{
    // After a failed start there is no thread and stop() returns at once, but the client may exist
    // and is still destroyed.
    stop();
    if (s_->m) mosquitto_destroy(s_->m);
}

bool MqttSink::start(std::string& why)
{
    std::call_once(LibraryStarted, [] { mosquitto_lib_init(); });
    char host[64] = {};
    ::gethostname(host, sizeof host - 1);
    // Host and process id keep ids apart: a broker drops the older of two clients with the same
    // id.
    const std::string id = "tavo-util-" + std::string(host) + "-" + std::to_string(::getpid());
    s_->m = mosquitto_new(id.c_str(), true, s_.get());
    if (!s_->m) {
        why = "cannot set up the MQTT client";
        return false;
    }
    mosquitto_threaded_set(s_->m, true);
    mosquitto_int_option(s_->m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    const MqttTarget& t = s_->opt.target;
    const std::string status = s_->topic("status");
    // The will must be set before connecting. The broker publishes it when the connection breaks
    // without a proper disconnect; 7 is the length of "offline".
    mosquitto_will_set(s_->m, status.c_str(), 7, "offline", 1, true);
    if (!t.user.empty() &&
        mosquitto_username_pw_set(s_->m, t.user.c_str(), t.has_password ? t.password.c_str() : nullptr) !=
            MOSQ_ERR_SUCCESS) {
        why = "cannot set the MQTT user";
        return false;
    }
    if (t.tls) {
        // No insecure mode: the certificate must chain to the CA and name the host.
        const char* cafile = s_->opt.cafile.empty() ? nullptr : s_->opt.cafile.c_str();
        if (cafile && ::access(cafile, R_OK) != 0) {
            why = "cannot read the CA file '" + s_->opt.cafile + "': " + std::strerror(errno);
            return false;
        }
        // The library needs a CA file or a CA directory, so without a file the system's directory
        // is given.
        const int rc = mosquitto_tls_set(s_->m, cafile, cafile ? nullptr : "/etc/ssl/certs", nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            why = "cannot use the CA file '" + s_->opt.cafile + "': " + result_text(rc);
            return false;
        }
        mosquitto_tls_opts_set(s_->m, 1, nullptr, nullptr);
    }
    mosquitto_connect_callback_set(s_->m, [](mosquitto*, void* p, int rc) { static_cast<State*>(p)->on_connect(rc); });
    mosquitto_disconnect_callback_set(s_->m,
                                      [](mosquitto*, void* p, int rc) { static_cast<State*>(p)->on_disconnect(rc); });
    mosquitto_publish_callback_set(s_->m,
                                   [](mosquitto*, void* p, int mid) { static_cast<State*>(p)->on_publish(mid); });
    // Last, since the thread may connect and run callbacks straight away.
    s_->network = std::thread([this] { s_->run(); });
    return true;
}

void MqttSink::set_modules(const std::string& json)
{
    std::unique_lock<std::mutex> hold(s_->lock);
    s_->modules = json;
    if (s_->connected) s_->send(s_->topic("modules"), json);
}

void MqttSink::publish(const Reading& r)
{
    const std::string topic = s_->topic(std::to_string(r.address) + "/" + std::to_string(r.channel));
    std::string payload = reading_payload(r);
    std::unique_lock<std::mutex> hold(s_->lock);
    // A reading goes straight out only when none waits; otherwise it joins the queue, so that it
    // cannot overtake an older one and leave that as the retained value.
    if (s_->room() && s_->queue.size() == 0 && s_->send(topic, payload)) return;
    s_->queue.push({topic, std::move(payload)});
    s_->drain();
}

void MqttSink::stop()
{
    if (!s_->network.joinable()) return;
    {
        std::unique_lock<std::mutex> hold(s_->lock);
        if (s_->connected) {
            int mid = -1;
            // A proper disconnect makes the broker discard the will, so "offline" is published by
            // hand. The lock is held until the wait, so on_publish() cannot see the
            // acknowledgement before offline_mid is set.
            if (s_->send(s_->topic("status"), "offline", &mid)) {
                s_->offline_mid = mid;
                s_->changed.wait_for(hold, std::chrono::seconds(3),
                                     [this] { return s_->offline_sent || !s_->connected; });
            }
        }
        s_->stopping = true;
        if (s_->queue.size() > 0 || s_->queue.dropped_total() > 0)
            s_->log.line("MQTT: " + std::to_string(s_->queue.size()) + " queued reading" +
                         (s_->queue.size() == 1 ? "" : "s") + " not sent, " +
                         std::to_string(s_->queue.dropped_total()) + " dropped in all");
        s_->changed.notify_all();
    }
    mosquitto_disconnect(s_->m);
    // Joined without the lock, which run() needs in order to end.
    s_->network.join();
}

long MqttSink::queued_dropped() const
{
    std::unique_lock<std::mutex> hold(s_->lock);
    return s_->queue.dropped_total();
}
