#include "platform/key_decoder.hpp"

#include "platform/cp437.hpp"

namespace platform {

namespace {

// PC scan codes of the extended keys.
constexpr int kF1 = 59, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81,
              kIns = 82, kDel = 83;

constexpr std::uint8_t kEsc = 0x1B;

void extended(int scan, std::vector<DecodedKey>& out) { out.push_back({128 + scan, true}); }
void plain(int c, std::vector<DecodedKey>& out) { out.push_back({c, false}); }

// The key of "Esc [ n ~" (also rxvt's "$", "^", "@" finals), 0 for none.
int tilde_key(int n)
{
    switch (n) {
    case 1:
    case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4:
    case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return kF1 + (n - 11);  // F1..F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return kF1 + 5 + (n - 17);  // F6..F10
    default: return 0;
    }
}

// Cursor and function keys common to the CSI and SS3 forms, 0 for none.
int letter_key(std::uint8_t f)
{
    switch (f) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return kF1 + (f - 'P');
    default: return 0;
    }
}

}  // namespace

void KeyDecoder::reset()
{
    state_ = State::Ground;
    nparams_ = 0;
    overlong_ = false;
    need_ = 0;
}

void KeyDecoder::feed(std::string_view bytes, std::vector<DecodedKey>& out)
{
    for (char c : bytes) feed(std::uint8_t(c), out);
}

void KeyDecoder::feed(std::uint8_t b, std::vector<DecodedKey>& out)
{
    switch (state_) {
    case State::Ground: ground(b, out); return;

    case State::Esc:
        if (b == '[') {
            state_ = State::Csi;
            nparams_ = 0;
            overlong_ = false;
            return;
        }
        if (b == 'O') {
            state_ = State::Ss3;
            nparams_ = 0;
            overlong_ = false;
            return;
        }
        plain(kEsc, out);
        state_ = State::Ground;
        ground(b, out);  // a second Esc starts over; anything else is the key after the Esc
        return;

    case State::Csi:
        if (nparams_ == 0 && !overlong_ && b == '[') {
            state_ = State::CsiLinuxF;
            return;
        }
        if (b == '$' && nparams_ > 0) {  // rxvt's shifted keys end in '$' (elsewhere an intermediate)
            state_ = State::Ground;
            if (!overlong_) csi_final(b, out);
            return;
        }
        if (b >= 0x20 && b <= 0x3F) {  // parameters and intermediates
            if (nparams_ < kMaxParams) params_[nparams_++] = char(b);
            else overlong_ = true;
            return;
        }
        state_ = State::Ground;
        if (b >= 0x40 && b <= 0x7E) {
            if (!overlong_) csi_final(b, out);
            return;
        }
        ground(b, out);  // a control byte breaks the sequence off and counts as itself
        return;

    case State::CsiLinuxF:
        state_ = State::Ground;
        if (b >= 'A' && b <= 'E') {
            extended(kF1 + (b - 'A'), out);
            return;
        }
        if (b < 0x20 || b > 0x7E) ground(b, out);
        return;

    case State::Ss3:
        if (b >= '0' && b <= '9') {  // old xterm puts a modifier here
            if (nparams_ < kMaxParams) params_[nparams_++] = char(b);
            else overlong_ = true;
            return;
        }
        state_ = State::Ground;
        if (b >= 0x40 && b <= 0x7E) {
            if (!overlong_) ss3_final(b, out);
            return;
        }
        ground(b, out);
        return;

    case State::Utf8:
        if ((b & 0xC0) != 0x80) {  // broken character: drop it, read the byte afresh
            state_ = State::Ground;
            ground(b, out);
            return;
        }
        cp_ = (cp_ << 6) | (b & 0x3F);
        if (--need_ == 0) {
            state_ = State::Ground;
            if (cp_ >= min_cp_) character(cp_, out);
        }
        return;
    }
}

void KeyDecoder::ground(std::uint8_t b, std::vector<DecodedKey>& out)
{
    if (b == kEsc) {
        state_ = State::Esc;
        return;
    }
    if (b == 0x00) return;
    if (b == '\r' || b == '\n') {
        plain(13, out);
        return;
    }
    if (b == 0x7F || b == 0x08) {
        plain(8, out);
        return;
    }
    if (b < 0x80) {
        plain(b, out);
        return;
    }
    if (!utf8_) {
        character(b, out);
        return;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        cp_ = b & 0x1F;
        need_ = 1;
        min_cp_ = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        cp_ = b & 0x0F;
        need_ = 2;
        min_cp_ = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        cp_ = b & 0x07;
        need_ = 3;
        min_cp_ = 0x10000;
    } else return;  // a stray continuation byte or an invalid lead
    state_ = State::Utf8;
}

void KeyDecoder::character(char32_t cp, std::vector<DecodedKey>& out)
{
    int byte = unicode_to_cp437_high(cp);
    if (byte >= 0) plain(byte, out);
}

void KeyDecoder::csi_final(std::uint8_t f, std::vector<DecodedKey>& out)
{
    // Private forms ("Esc [ ?", "Esc [ <", ...) are reports and mouse events, not keys.
    if (nparams_ > 0 && params_[0] >= '<' && params_[0] <= '?') return;
    int first = 0;
    bool any = false;
    for (int i = 0; i < nparams_ && params_[i] >= '0' && params_[i] <= '9'; ++i) {
        first = first * 10 + (params_[i] - '0');
        any = true;
    }
    if (f == '~' || f == '$' || f == '^' || f == '@') {
        if (int k = any ? tilde_key(first) : 0) extended(k, out);
        return;
    }
    if (int k = letter_key(f)) extended(k, out);
}

void KeyDecoder::ss3_final(std::uint8_t f, std::vector<DecodedKey>& out)
{
    if (int k = letter_key(f)) {
        extended(k, out);
        return;
    }
    // The numeric keypad in application mode.
    if (f >= 'p' && f <= 'y') {
        plain('0' + (f - 'p'), out);
        return;
    }
    switch (f) {
    case 'M': plain(13, out); return;
    case 'j': plain('*', out); return;
    case 'k': plain('+', out); return;
    case 'l': plain(',', out); return;
    case 'm': plain('-', out); return;
    case 'n': plain('.', out); return;
    case 'o': plain('/', out); return;
    case 'X': plain('=', out); return;
    default: return;
    }
}

void KeyDecoder::timeout(std::vector<DecodedKey>& out)
{
    switch (state_) {
    case State::Esc: plain(kEsc, out); break;
    case State::Csi:
    case State::Ss3:
        // "Esc [" or "Esc O" alone was Esc and a key typed at once; a longer stump is noise.
        if (nparams_ == 0 && !overlong_) {
            plain(kEsc, out);
            plain(state_ == State::Csi ? '[' : 'O', out);
        }
        break;
    case State::CsiLinuxF:
        plain(kEsc, out);
        plain('[', out);
        plain('[', out);
        break;
    case State::Ground:
    case State::Utf8: break;
    }
    reset();
}

}  // namespace platform
