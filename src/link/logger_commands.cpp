/*
 * Builds "@" commands for a data-logging module and decodes their replies: run state,
 * configuration, alarm limits, counts and stored records. A command goes out through cmd::run, the
 * reply is checked for form and least length, and its fields are then taken from fixed positions
 * after "!AA". Outputs are written only once the whole reply has parsed, so a failed call leaves
 * the caller's values as they were. Limits travel as six characters, coded and decoded by one pair
 * of functions that must stay in step.
 */
#include "link/logger_commands.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "link/command_helpers.hpp"
#include "link/value_fields.hpp"
#include "model/module_table.hpp"

namespace {

int length_of(const char* s) { return int(std::strlen(s)); }

// A reply to @AA... that starts with "!" and a valid address pair and holds at least min_length.
bool usable(const char* buf, int min_length)
{
    cmd::check_ack(buf, -min_length);
    return Link.CommStatus == CommOk;
}

bool pair16_at(const char* buf, int pos, std::uint16_t& out)
{
    std::uint8_t hi, lo;
    if (!cmd::pair_at(buf, pos, hi) || !cmd::pair_at(buf, pos + 2, lo)) return false;
    out = std::uint16_t(hi << 8 | lo);
    return true;
}

// The least length of 7 is "!AA" plus the four hex digits read at position 3.
int read_count(int address, const char* body, std::uint16_t& count)
{
    char buf[kCommandBuffer];
    cmd::run(address, '@', body, buf);
    std::uint16_t v;
    if (!usable(buf, 7) || !pair16_at(buf, 3, v)) return 0;
    count = v;
    return 1;
}

int loose_ack(int address, const char* body)
{
    char buf[kCommandBuffer];
    cmd::run(address, '@', body, buf);
    return usable(buf, 3) ? 1 : 0;
}

// Keeps each mode to one character, since the fields of the configuration command are found by
// position alone.
bool mode_digit(int v) { return v >= 0 && v <= 9; }

// One exchange of a record read; true with the record decoded.
bool read_record_once(int address, const char* body, LoggerRecord& record)
{
    char buf[kCommandBuffer];
    cmd::run(address, '@', body, buf);
    if (Link.CommStatus != CommOk) return false;
    const int n = length_of(buf);
    // With a time the reply is 3 + 2 + 4 + 8 = 17 characters; without one it ends after the
    // magnitude at 9, and time stays -1.
    if (buf[0] != '!' || (n != 17 && n != 9) || !reply_address_valid(buf)) {
        Link.CommStatus = CommBadReply;
        return false;
    }
    std::uint8_t status;
    std::uint16_t magnitude;
    if (!cmd::pair_at(buf, 3, status) || !pair16_at(buf, 5, magnitude)) return false;
    std::int32_t time = -1;
    if (n == 17) {
        std::uint32_t t = 0;
        parse_hex32(buf + 9, t);
        if (Link.CommStatus != CommOk) return false;
        time = static_cast<std::int32_t>(t);
    }
    // The status byte holds the channel in its high four bits, the decimal places in bits 1 to 3
    // and the sign in bit 0. Status 25 with magnitude 04D2 (1234) is channel 2, two places,
    // negative: -12.34.
    double v = magnitude;
    for (int p = (status >> 1) & 7; p > 0; --p) v /= 10;
    if (status & 1) v = -v;
    record.channel = status >> 4;
    record.value = float(v);
    record.time = time;
    return true;
}

}  // namespace

// Scales by ten while the result still fits 16 bits, for at most four places; 6553.5 is the bound
// because ten times it is 65535. 12.5 becomes 12500 with three places, so "+330D4". out7 needs
// room for six characters and the NUL.
bool encode_logger_limit(double value, char* out7)
{
    if (!std::isfinite(value)) return false;
    char sign = '+';
    if (!(value > 0)) {
        sign = '-';
        value = -value;
    }
    int p = 0;
    while (value < 6553.5 && p < 4) {
        value *= 10;
        ++p;
    }
    const double m = std::floor(truncation_guard(value));
    if (m > 65535) return false;  // would wrap in 16 bits
    std::snprintf(out7, 7, "%c%X%04X", sign, p, unsigned(m));
    return true;
}

bool decode_logger_limit(const char* six, float& value)
{
    if (six[0] != '+' && six[0] != '-') return false;
    const int p = hex_digit_value(six[1]);
    std::uint8_t hi, lo;
    if (p < 0 || !hex_pair_value(six + 2, hi) || !hex_pair_value(six + 4, lo)) return false;
    double v = (hi << 8) | lo;
    for (int i = 0; i < p; ++i) v /= 10;
    value = float(six[0] == '-' && v != 0 ? -v : v);  // "-" with 0 is how a zero limit travels
    return true;
}

// A failed exchange and a digit other than "1" both give 0; CommStatus tells them apart.
int logger_read_ready(int address)
{
    char buf[kCommandBuffer];
    cmd::run(address, '@', "F", buf);
    return usable(buf, 4) && buf[3] == '1' ? 1 : 0;
}

int logger_read_run_state(int address, int& state)
{
    char buf[kCommandBuffer];
    cmd::run(address, '@', "T", buf);
    if (!usable(buf, 4)) return 0;
    state = buf[3] == '1' ? 1 : 0;
    return 1;
}

int logger_set_run_state(int address, int state) { return loose_ack(address, state ? "S1" : "S0"); }

int logger_set_config(int address, const LoggerConfig& config)
{
    // Cleared first, so that arguments refused without sending return 0 with CommOk and not the
    // status of an earlier command.
    Link.CommStatus = CommOk;
    if (!mode_digit(config.standalone) || !mode_digit(config.storage_mode) || !mode_digit(config.record_mode)) return 0;
    char modes[16];
    std::snprintf(modes, sizeof modes, "%d%d%d%04X", config.standalone, config.storage_mode, config.record_mode,
                  unsigned(config.interval));
    return loose_ack(address, ("C" + cmd::pair_text(config.channel_mask) + modes).c_str());
}

int logger_read_config(int address, LoggerConfig& config)
{
    char buf[kCommandBuffer];
    cmd::run(address, '@', "D", buf);
    if (!usable(buf, 12)) return 0;
    std::uint8_t mask;
    int s, d, r;
    std::uint16_t interval;
    if (!cmd::pair_at(buf, 3, mask) || !cmd::digit_at(buf, 5, s) || !cmd::digit_at(buf, 6, d) ||
        !cmd::digit_at(buf, 7, r) || !pair16_at(buf, 8, interval))
        return 0;
    config.channel_mask = mask;
    config.standalone = s;
    config.storage_mode = d;
    config.record_mode = r;
    config.interval = interval;
    return 1;
}

int logger_read_alarm(int address, int channel, float& high, float& low)
{
    Link.CommStatus = CommOk;
    if (channel < 0 || channel > 9) return 0;
    char body[4];
    std::snprintf(body, sizeof body, "B%d", channel);
    char buf[kCommandBuffer];
    cmd::run(address, '@', body, buf);
    if (!usable(buf, 15)) return 0;
    float h, l;
    // The high limit takes positions 3 to 8 and the low one 9 to 14. Decoding does not touch
    // CommStatus, so a bad field is reported here.
    if (!decode_logger_limit(buf + 3, h) || !decode_logger_limit(buf + 9, l)) {
        Link.CommStatus = CommBadReply;
        return 0;
    }
    high = h;
    low = l;
    return 1;
}

int logger_set_alarm(int address, float high, float low, int channel)
{
    Link.CommStatus = CommOk;
    char h[8], l[8];
    if (channel < 0 || channel > 9 || !encode_logger_limit(high, h) || !encode_logger_limit(low, l)) return 0;
    char body[20];
    std::snprintf(body, sizeof body, "A%d%s%s", channel, h, l);
    return loose_ack(address, body);
}

int logger_read_count_n(int address, std::uint16_t& count) { return read_count(address, "N", count); }
int logger_read_count_l(int address, std::uint16_t& count) { return read_count(address, "L", count); }

int logger_read_record(int address, std::uint16_t index, LoggerRecord& record)
{
    char body[8];
    std::snprintf(body, sizeof body, "R%04X", unsigned(index));
    // Any failed exchange is tried again, a malformed reply as well as silence; CommStatus keeps
    // the result of the last try.
    for (int attempt = 0; attempt < kLoggerRecordAttempts; ++attempt) {
        if (read_record_once(address, body, record)) return 1;
    }
    return 0;
}

int has_logger_memory(std::string_view name)
{
    // The length is tested before name[4] is read, because string_view indexing has no bounds
    // check.
    return model_code_of(name) == 38 && name.size() >= 5 && name[4] == 'M' ? 1 : 0;
}
