#include "serve/event_log.hpp"

#include <mutex>

namespace {
std::mutex Lock;
}

void EventLog::line(const std::string& text)
{
    const std::lock_guard<std::mutex> hold(Lock);
    std::fprintf(out_, "tavo-util: %s\n", text.c_str());
    std::fflush(out_);
}
