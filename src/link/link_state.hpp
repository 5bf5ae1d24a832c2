#pragma once
// What one transaction needs and leaves behind, kept together for the one line: the outer count of
// every bounded wait, the checksum flag, the result code, the pre-defined characters and whether the
// last byte operation timed out.
#include <string>

// CommStatus values: 0 success, 1 no reply, 3 wrong length or form (a "?" refusal included).
enum CommStatusValue : int { CommOk = 0, CommNoReply = 1, CommBadReply = 3 };

struct LinkState {
    int TimeoutCount = 2;
    int UseChecksum = 0;
    int CommStatus = CommOk;
    std::string PreChars;  // sent before every command, at most 8 characters
    int LinkTimedOut = 0;
};

extern LinkState Link;

// The wait count for the commands of one scope; the count before it comes back when the scope ends.
class ScopedTimeout {
public:
    explicit ScopedTimeout(int count) : saved_(Link.TimeoutCount) { Link.TimeoutCount = count; }
    ~ScopedTimeout() { Link.TimeoutCount = saved_; }
    ScopedTimeout(const ScopedTimeout&) = delete;
    ScopedTimeout& operator=(const ScopedTimeout&) = delete;

private:
    int saved_;
};

// The checksum flag for the commands of one scope (a screen that talks to one module).
class ScopedChecksum {
public:
    explicit ScopedChecksum(int flag) : saved_(Link.UseChecksum) { Link.UseChecksum = flag; }
    ~ScopedChecksum() { Link.UseChecksum = saved_; }
    ScopedChecksum(const ScopedChecksum&) = delete;
    ScopedChecksum& operator=(const ScopedChecksum&) = delete;

private:
    int saved_;
};
