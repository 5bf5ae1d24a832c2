/*
 * Measures waits in polls: calibration sets LoopsPerTick, and the delay and the deadline both
 * derive their length from it, so changing it stretches or shortens both.
 */
#include "model/timing.hpp"

#include "model/program_state.hpp"
#include "platform/clock.hpp"

void calibrate_loop_speed()
{
    auto& clk = platform::clock();
    // The DOS clock gave hundredths; keep that resolution so LoopsPerTick lands where it always did.
    const platform::Nanos start = clk.now();
    clk.sleep_until(start + 100'000 * platform::kPollNanos);
    const platform::Nanos elapsed_ns = clk.now() - start;
    std::int32_t hundredths = std::int32_t(elapsed_ns / 10'000'000);
    // A measurement under 10 ms would otherwise divide by zero below.
    if (hundredths < 1) hundredths = 1;
    // 100,000 polls in 10 hundredths gives 60000 / 10 = 6000, the polls in 6 ms.
    Program.LoopsPerTick = 60000 / hundredths;
}

void delay_units(int count)
{
    if (count <= 0) return;
    std::uint16_t n = Program.LoopsPerTick > 5 ? std::uint16_t(std::uint32_t(Program.LoopsPerTick) / 5u) : 1;
    auto& clk = platform::clock();
    clk.sleep_until(clk.now() + std::int64_t(count) * n * platform::kPollNanos);
}

std::int64_t wait_deadline(int timeout_count)
{
    const std::int64_t polls = (std::int64_t(Program.LoopsPerTick) + 1) * (std::int64_t(timeout_count) + 1);
    return platform::deadline_after_polls(polls);
}
