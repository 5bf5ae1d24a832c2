#pragma once
// The gateway's read-only Modbus TCP server: one thread of its own answers every client from the
// values the last sweep left, so that no client ever makes the line wait, and none makes another wait.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "serve/event_log.hpp"
#include "serve/modbus_map.hpp"

struct ModbusOptions {
    std::string host = "127.0.0.1";
    int port = 502;  // 0: any free port (tests)
    int max_clients = 16;
    int half_request_ms = 2000;  // a request begun and not finished in this time drops its client
    int idle_ms = 120'000;       // and so does a client that sends nothing for this long
};

class ModbusServer {
public:
    using Clock = std::function<std::int64_t()>;  // milliseconds, steady
    ModbusServer(ModbusOptions options, EventLog& log, Clock now = {});
    ~ModbusServer();
    ModbusServer(const ModbusServer&) = delete;
    ModbusServer& operator=(const ModbusServer&) = delete;

    // Listening, and serving on its own thread; false (and why) when the address cannot be had.
    bool start(std::string& why);
    int port() const;  // the port listened on
    // A unit id answered for; until then requests to it fail with the gateway-target exception.
    void add_unit(int address, int channels);
    void update(int address, int channel, const ChannelImage& value);
    // The thread ended, every client closed, the port released.
    void stop();

    long requests_served() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};
