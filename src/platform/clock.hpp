#pragma once
// Time for the whole program: a monotonic clock that every wait reads, and a virtual clock for tests.
#include <cstdint>

namespace platform {

using Nanos = std::int64_t;

// Nominal cost of one poll of the timing element. LoopsPerTick polls make about 6 ms; every serial
// wait and delay is a deadline of so many polls, never a loop that runs them.
constexpr Nanos kPollNanos = 1000;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Nanos now() = 0;
    // Returns at or after t. The real clock sleeps; the virtual clock jumps.
    virtual void sleep_until(Nanos t) = 0;
    virtual bool is_virtual() const { return false; }
};

class RealClock final : public Clock {
public:
    Nanos now() override;
    void sleep_until(Nanos t) override;
};

class VirtualClock final : public Clock {
public:
    Nanos now() override { return t_; }
    void sleep_until(Nanos t) override
    {
        if (t > t_) t_ = t;
    }
    bool is_virtual() const override { return true; }
    void advance(Nanos d) { t_ += d; }
    void set(Nanos t) { t_ = t; }

private:
    Nanos t_ = 0;
};

// The clock in use; the real one unless a test installs another.
Clock& clock();
void set_clock(Clock* c);  // nullptr puts the real clock back

inline Nanos deadline_after_polls(std::int64_t polls) { return clock().now() + polls * kPollNanos; }

}  // namespace platform
