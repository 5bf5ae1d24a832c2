/*
 * Simulates a serial line by computing times rather than moving bits. write_byte() works out when
 * a byte's last bit leaves, passes the byte and that time to the peer at once, and queues the
 * replies with their arrival times. Reads and drain() then only sleep on the shared clock until
 * those moments.
 */
#include "platform/sim_port.hpp"

#include <algorithm>
#include <deque>
#include <string>

namespace platform {

namespace {

class SimPort final : public SerialPort {
public:
    // At 9600 baud a byte takes 10 bit times, 1,041,666 ns.
    SimPort(LinePeer& peer, long baud) : peer_(peer), baud_(baud), byte_time_(wire_time(1, baud)) {}

    bool write_byte(std::uint8_t b, Nanos deadline) override
    {
        // The holding register frees when its byte moves into the shift register.
        auto& clk = clock();
        if (holding_free_at_ > clk.now()) {
            // No room by the deadline: the time is waited out and the peer never sees the byte.
            if (holding_free_at_ > deadline) {
                clk.sleep_until(deadline);
                return false;
            }
            clk.sleep_until(holding_free_at_);
        }
        // A byte starts when the one before it is out, or now on an idle line. Of three bytes
        // written at 0, the first two are taken at once and the third waits one byte time.
        const Nanos start = std::max(clk.now(), last_bit_out_at_);
        holding_free_at_ = start;
        last_bit_out_at_ = start + byte_time_;
        scratch_.clear();
        peer_.host_byte(b, last_bit_out_at_, baud_, scratch_);
        for (const TimedByte& t : scratch_) {
            // Arrivals never run backwards, whatever the peer hands us.
            const Nanos at = incoming_.empty() ? t.at : std::max(t.at, incoming_.back().at);
            incoming_.push_back({at, t.byte});
        }
        return true;
    }

    bool byte_waiting() override { return !incoming_.empty() && incoming_.front().at <= clock().now(); }

    int read_byte(Nanos deadline) override
    {
        auto& clk = clock();
        // The queue is in time order, so the front decides; a byte due after the deadline stays
        // queued for a later read.
        if (incoming_.empty() || incoming_.front().at > deadline) {
            clk.sleep_until(deadline);
            return -1;
        }
        clk.sleep_until(incoming_.front().at);
        const int b = incoming_.front().byte;
        incoming_.pop_front();
        return b;
    }

    void set_rts(bool on) override { peer_.rts_changed(on, clock().now()); }

    bool drain(Nanos deadline) override
    {
        auto& clk = clock();
        if (last_bit_out_at_ > deadline) {
            clk.sleep_until(deadline);
            return false;
        }
        clk.sleep_until(last_bit_out_at_);
        return true;
    }

    long baud() const override { return baud_; }
    std::string describe() const override { return "simulated line at " + std::to_string(baud_) + " baud"; }
    std::vector<std::string> open_notes() const override { return {"simulated network on the program's clock"}; }

private:
    LinePeer& peer_;
    long baud_;
    Nanos byte_time_;
    Nanos holding_free_at_ = 0;
    Nanos last_bit_out_at_ = 0;
    std::deque<TimedByte> incoming_;
    std::vector<TimedByte> scratch_;
};

}  // namespace

std::unique_ptr<SerialPort> make_sim_port(LinePeer& peer, long baud) { return std::make_unique<SimPort>(peer, baud); }

}  // namespace platform
