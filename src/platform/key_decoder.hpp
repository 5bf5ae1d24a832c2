#pragma once
// Terminal input bytes to PC keys: a pure state machine, fed bytes as they arrive and told when the
// Esc delay ran out. Knows the escape sequences of xterm, tmux/screen, rxvt, the Linux console and
// the VT100 (CSI and SS3 forms; modifier parameters are ignored).
//
// Choices:
// - Enter is CR or LF, Backspace is DEL or BS; other control bytes are keys as themselves; NUL is
//   dropped (a raw read would take it for the prefix of an extended key).
// - Esc followed by a byte that starts no sequence (Alt+key, or Esc and a key typed fast) gives both
//   keys: Esc, then that key. So does "Esc [" or "Esc O" with nothing after it within the delay.
// - An unknown or over-long sequence is dropped whole.
// - A UTF-8 character gives its code page 437 byte (0x80..0xFF) when the code page has one, else
//   nothing; on a terminal that is not UTF-8, bytes 0xA0..0xFF are read as Latin-1.
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// How long a lone Esc waits for the rest of a sequence. Terminals send a sequence in one write, so
// its bytes come together; a person cannot press Esc and another key this close.
constexpr int kEscDelayMillis = 30;

struct DecodedKey {
    int code;       // a character byte 1..255, or 128 + scan code for an extended key
    bool extended;  // a raw read gives 0 and then code - 128
    bool operator==(const DecodedKey&) const = default;
};

class KeyDecoder {
public:
    explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

    void feed(std::uint8_t byte, std::vector<DecodedKey>& out);
    void feed(std::string_view bytes, std::vector<DecodedKey>& out);
    // No byte came within the Esc delay: resolve what is held back.
    void timeout(std::vector<DecodedKey>& out);
    // Bytes are held back, waiting for the rest of a sequence (the caller runs the Esc delay).
    bool pending() const { return state_ != State::Ground; }
    void reset();

private:
    enum class State { Ground, Esc, Csi, CsiLinuxF, Ss3, Utf8 };
    void ground(std::uint8_t b, std::vector<DecodedKey>& out);
    void csi_final(std::uint8_t final_byte, std::vector<DecodedKey>& out);
    void ss3_final(std::uint8_t final_byte, std::vector<DecodedKey>& out);
    void character(char32_t cp, std::vector<DecodedKey>& out);

    static constexpr int kMaxParams = 16;
    bool utf8_;
    State state_ = State::Ground;
    char params_[kMaxParams] = {};
    int nparams_ = 0;
    bool overlong_ = false;
    char32_t cp_ = 0;
    int need_ = 0;
    char32_t min_cp_ = 0;
};

}  // namespace platform
