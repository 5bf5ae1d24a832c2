#pragma once
// tavo-util --serve: the plant gateway. One search at the start (or the modules of --addresses), then
// the --record sweep again and again, each module's reading handed to the MQTT broker and the Modbus
// TCP server as soon as it is read.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "batch/stop_request.hpp"
#include "model/command_line.hpp"
#include "serve/reading.hpp"

struct ServeHooks {
    StopCheck stop;                                // asked between modules and while waiting
    std::function<std::string()> time_stamp;       // empty: the wall clock, ISO-8601 UTC with ms
    std::function<std::int64_t()> steady_ms;       // empty: the steady clock; the readings' ages
    std::function<void(long sweeps)> after_sweep;  // a sweep ended (tests change the network here)
    std::function<void(const Reading&)> reading;   // every reading, as the sinks get it
    std::function<void(int port)> modbus_listening;
};

// Exit status: 0 stopped by a signal (or the stop check), 1 no module found, 2 the line, the Modbus
// address or the MQTT settings cannot be had.
int run_serve_mode(const CommandLine& cl, std::FILE* err, const ServeHooks& hooks);
