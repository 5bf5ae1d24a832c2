#pragma once
// How a screenless mode is told to stop: SIGINT or SIGTERM, or a key when standard input is a
// terminal. Stopping is asked between transactions, so the line is never left in mid-command.
#include <csignal>
#include <functional>

// Checked between steps; true once a stop was asked for.
using StopCheck = std::function<bool()>;

// While alive, a reader or a peer that goes away makes a write fail (EPIPE) instead of ending the
// program: the mode says so and goes on or stops in its own words.
class PipeSignalIgnored {
public:
    PipeSignalIgnored();
    ~PipeSignalIgnored();
    PipeSignalIgnored(const PipeSignalIgnored&) = delete;
    PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

private:
    struct sigaction old_ {};
};

// While alive: the two signals only set a flag, and a terminal on standard input gives each key at
// once, without echo. Everything goes back as it was when it ends.
class StopRequests {
public:
    explicit StopRequests(bool keys);
    ~StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

    // A signal came, or a key was pressed (and taken).
    bool asked();
    // The signal that asked, 0 for a key or none.
    int signal() const;
    StopCheck check()
    {
        return [this] { return asked(); };
    }

private:
    bool keys_ = false;
    bool key_seen_ = false;
};
