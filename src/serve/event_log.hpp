#pragma once
// The gateway's log: one line per event on standard error, from the sweep and from the sinks' threads.
#include <cstdio>
#include <string>

class EventLog {
public:
    explicit EventLog(std::FILE* out) : out_(out) {}
    // "tavo-util: " and the text, a whole line at a time, flushed. Outside bytes in it (paths, names,
    // a module's reply) are shown escaped.
    void line(const std::string& text);

private:
    std::FILE* out_;
};
