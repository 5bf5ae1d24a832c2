#pragma once
// The --trace file: every byte on the line with its time, direction and the RTS changes, one readable
// line per command and per reply, and the line's open and close events.
#include <memory>
#include <string>
#include <string_view>

#include "platform/serial_port.hpp"

namespace platform {

// Starts a trace into path (truncated); an empty path stops tracing. False when the file cannot be
// written (tracing is then off). Time stamps count microseconds from this call on platform::clock().
bool set_trace_file(const std::string& path);
// Why the trace could not be opened or a line of it could not be written (the trace stops there);
// empty while every line went out.
const std::string& trace_error();
bool tracing();

// One event line ("open COM1 ...", "open COM1 failed: ..."); nothing when no trace is running.
void trace_event(std::string_view text);

// The port itself when no trace is running, else a decorator that records what passes through it.
std::unique_ptr<SerialPort> traced(std::unique_ptr<SerialPort> port);

}  // namespace platform
