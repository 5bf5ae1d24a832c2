/*
 * Writes log lines under one mutex shared by all EventLog objects, so threads cannot interleave
 * them.
 */
#include "serve/event_log.hpp"

#include <mutex>

#include "platform/printable.hpp"

namespace {
std::mutex Lock;
}

void EventLog::line(const std::string& text)
{
    const std::lock_guard<std::mutex> hold(Lock);
    std::fprintf(out_, "tavo-util: %s\n", platform::printable(text).c_str());
    std::fflush(out_);
}
