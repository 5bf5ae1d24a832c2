/*
 * Receives two images byte by byte, switching between short command lines and binary blocks. take
 * feeds each byte to the line or the block; command answers lines and announces a block, and
 * block_done checks and stores it. Blocks must come in order from 0 within each image, and take
 * returns false once the second image has ended.
 */
#include "base_unit_loader.hpp"

namespace sim {

namespace {
// Two bytes of block number, 128 of data, a checksum and a carriage return.
constexpr std::size_t kBlockBytes = 132;
constexpr std::size_t kDataBytes = 128;
// A block that stops arriving for this long is given up, so that the next announcement is heard.
constexpr platform::Nanos kBlockGap = 100'000'000;
constexpr std::size_t kLongestLine = 16;
}  // namespace

void Loader::reply(const char* text, std::string& send)
{
    // With silent_after=2 two replies go out and the rest are withheld, though the commands still
    // take effect.
    if (faults.silent_after >= 0 && replies_ >= faults.silent_after) return;
    ++replies_;
    send += text;
    send += '\r';
}

bool Loader::take(std::uint8_t b, platform::Nanos now, std::string& send)
{
    // Tested before the byte is used, so the first byte after the gap is already read as part of a
    // command line.
    if (in_block_ && now - last_byte_ > kBlockGap) {
        in_block_ = false;
        block_.clear();
    }
    last_byte_ = now;
    // Inside a block '$' and '&' are plain data, so this comes before the line handling.
    if (in_block_) {
        block_.push_back(b);
        if (block_.size() == kBlockBytes) block_done(send);
        return !restart_;
    }
    if (b == '$' || b == '&') {
        // Starts a new line even in the middle of another, which drops a broken command.
        line_.assign(1, char(b));
    } else if (line_.empty()) {
        // noise between commands (the line's echo test at each open)
    } else if (b == '\r') {
        command(line_, send);
        line_.clear();
    } else if (line_.size() >= kLongestLine) {
        line_.clear();
    } else {
        line_.push_back(char(b));
    }
    return !restart_;
}

void Loader::command(const std::string& line, std::string& send)
{
    if (line == "$00D") return reply("!00", send);
    if (line.size() == 5 && line.compare(0, 4, "&00S") == 0 && line[4] >= '1' && line[4] <= '4') {
        reply("!00", send);
        // Digits 1 to 4 give codes 6 to 9.
        speed_code = 6 + (line[4] - '1');
        return;
    }
    if (line == "&00D") {
        reply("!00", send);
        in_block_ = true;
        block_.clear();
        return;
    }
    if (line == "&00A") {
        image = 1;
        next_block_ = 0;
        return reply("!00", send);
    }
    if (line == "&00E") {
        ++completed;
        // Ending the first image only resets numbering and speed; &00A selects the second, whose
        // end requests the restart. Neither end is answered.
        if (image == 1) restart_ = true;
        next_block_ = 0;
        speed_code = 6;  // each image starts at 9600 baud
        return;
    }
    if (line.size() >= 3 && line.compare(1, 2, "00") == 0) reply("?00", send);
}

void Loader::block_done(std::string& send)
{
    in_block_ = false;
    const int number = block_[0] << 8 | block_[1];
    unsigned sum = 0;
    // The checksum covers number and data, modulo 256: block 1 filled with 0x01 sums to 129, or
    // 0x81.
    for (std::size_t i = 0; i < 2 + kDataBytes; ++i) sum += block_[i];
    // The block just taken may come again when its acknowledgement was lost.
    const bool in_order = number == next_block_ || (number + 1 == next_block_ && number >= 0);
    const bool sound = in_order && (sum & 0xFF) == block_[130] && block_[131] == '\r';
    if (!sound || (number == faults.refuse_block && !refused_once_)) {
        if (sound) refused_once_ = true;
        ++refused;
        return reply("?00", send);
    }
    std::vector<std::uint8_t>& img = images[image];
    const std::size_t at = std::size_t(number) * kDataBytes;
    // Only ever grows, so a repeated block overwrites its own place and keeps later data.
    if (img.size() < at + kDataBytes) img.resize(at + kDataBytes);
    for (std::size_t i = 0; i < kDataBytes; ++i) img[at + i] = block_[2 + i];
    next_block_ = number + 1;
    ++blocks_taken;
    // The block is already stored and counted, so the host's repeat is accepted as the previous
    // number.
    if (number == faults.drop_ack_block && !dropped_once_) {
        dropped_once_ = true;
        return;
    }
    reply("!00", send);
}

}  // namespace sim
