#pragma once
// The firmware loader a 7800 runs after a reset with address 0: it answers at 00 whatever the unit's
// address, speaks its own short protocol and takes the images in numbered 128-byte blocks.
//
//   "$00D" CR        hello                       -> "!00" CR
//   "&00Sn" CR       line speed n, 1..4           -> "!00" CR at the old speed, then listens at the new one
//   "&00D" CR        a block follows              -> "!00" CR, then 132 raw bytes: number (high, low),
//                    128 data bytes, their sum with the number modulo 256, CR -> "!00" CR, or "?00" CR
//                    for a wrong number, sum or end byte
//   "&00A" CR        the second image follows    -> "!00" CR
//   "&00E" CR        the image is complete        (no reply), the loader back at 9600 baud; after the
//                    second image the unit restarts at its own rate
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.hpp"

namespace sim {

struct LoaderFaults {
    int silent_after = -1;    // answers this many replies, then nothing
    int refuse_block = -1;    // the first arrival of this block number (either image) is refused
    int drop_ack_block = -1;  // the acknowledgement of the first arrival of this block is not sent
};

class Loader {
public:
    bool active = false;
    int speed_code = 6;  // baud code the loader listens at (6 9600 ... 9 57600)
    LoaderFaults faults;
    std::vector<std::uint8_t> images[2];  // what arrived, 128 bytes a block, in block order
    int image = 0;                        // the image being received
    int completed = 0;                    // images ended with "&00E"
    int refused = 0;                      // blocks refused so far
    int blocks_taken = 0;                 // blocks accepted, a block sent again counted again

    // Takes one byte; what to send back goes into `send`. False when the unit should restart (the
    // second image has ended).
    bool take(std::uint8_t b, platform::Nanos now, std::string& send);

private:
    void command(const std::string& line, std::string& send);
    void block_done(std::string& send);
    void reply(const char* text, std::string& send);

    std::string line_;
    bool in_block_ = false;
    std::vector<std::uint8_t> block_;
    platform::Nanos last_byte_ = 0;
    int next_block_ = 0;  // the number expected next in this image
    int replies_ = 0;
    bool refused_once_ = false;
    bool dropped_once_ = false;
    bool restart_ = false;
};

}  // namespace sim
