// The 6838M: an eight-channel thermocouple input with a data-logger memory. While it logs, it samples
// its enabled channels every interval: into the standard area (records without time) and, for values
// outside a channel's alarm limits, into the event area (records with the time since the start).
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

#include "family_fields.hpp"
#include "module.hpp"
#include "ranges.hpp"
#include "simple_models.hpp"

namespace sim {
namespace {

using namespace fields;

// Simulates the logger without a timer: samples are worked out when the next '@' command arrives,
// each for the moment it was due. That command first passes through catch_up, which calls sample
// for every due time; sample appends to the standard or event area as the storage mode and the
// limits say, and only then does the command read or change anything. Other commands go to the
// shared set and leave the sampling for later. Limits must be in place before the areas are
// preloaded, because the preloaded events are built from them.
constexpr std::size_t kMemoryRecords = 32760;  // both areas together
constexpr std::uint32_t kEventBase = 16380;    // event area index in mixed mode
constexpr Nanos kWriteBusy = 300 * kMilli;     // not ready while it stores a setting

struct Record {
    int channel;
    double value;
    std::uint32_t time;  // seconds since logging started (event records)
};

// Sign, decimals P, magnitude x 10^P in four hex digits.
std::string encode_limit(double v)
{
    const char sign = v > 0 ? '+' : '-';
    double m = std::fabs(v);
    int p = 0;
    // Scales up while the result still fits 16 bits, to at most four decimals: 23.5 becomes 23500
    // with p = 3 and is sent as +35BCC.
    while (m * 10 < 65535.5 && p < 4) {
        m *= 10;
        ++p;
    }
    // The cap covers values above 65535 and infinity, which go out as FFFF with p = 0.
    return std::string(1, sign) + hex(std::uint32_t(p), 1) + hex(std::uint32_t(std::min(65535.0, std::round(m))), 4);
}

bool decode_limit(const std::string& s, std::size_t pos, double& out)
{
    std::uint32_t p, m;
    // The length is tested first, so the indexing after it stays inside the text. `out` is written
    // only once all parts are valid.
    if (pos + 6 > s.size() || (s[pos] != '+' && s[pos] != '-') || !parse_hex(s, pos + 1, 1, p) || p > 4 ||
        !parse_hex(s, pos + 2, 4, m))
        return false;
    out = double(m) / std::pow(10.0, double(p));
    if (s[pos] == '-') out = -out;
    return true;
}

class Logger final : public Module {
public:
    Logger()
    {
        apply_model_traits(*this, "6838");  // its eight thermocouple channels
        reset_logger_limits();
        preload(24, 4);
    }

    std::optional<std::string> handle(char start, const std::string& body, Nanos now) override
    {
        // Every '@' command is answered by this class; the shared '@' commands are not reached.
        if (start != '@') return handle_general(start, body, now);
        catch_up(now);
        return at(body, now);
    }

    void configure(const Params& params) override
    {
        // Works on a copy, since the take functions erase the keys they find and Module::configure
        // refuses any key it does not know.
        Params p = params;
        long u;
        bool b;
        bool refill = false;
        if (take_integer(p, "interval", 2, 65535, u)) interval_ = std::uint16_t(u);
        take_on_off(p, "standalone", standalone_);
        if (take_integer(p, "storage", 0, 2, u)) storage_ = int(u), refill = true;
        if (take_integer(p, "channels", 0, 255, u)) mask_ = std::uint8_t(u);
        if (take_on_off(p, "cycle", b)) cycle_ = b;
        // Logging switched on here counts from time 0, the initial value of started_ and
        // next_sample_.
        take_on_off(p, "logging", logging_);
        // A record index whose reads are always refused (a damaged memory cell).
        if (take_integer(p, "bad_record", 0, 65535, u)) bad_record_ = long(u);
        // These defaults also apply when a refill is caused by another key: storage alone brings
        // back 24 records and 4 events, as far as the mode has room for them.
        long records = 24, events = 4;
        if (take_integer(p, "records", 0, long(kMemoryRecords), records)) refill = true;
        if (take_integer(p, "events", 0, long(kMemoryRecords), events)) refill = true;
        Module::configure(p);
        // Comes after Module::configure, which may have changed the range, and before preload,
        // which uses the limits.
        reset_logger_limits();
        if (refill) {
            standard_.clear();
            events_.clear();
            preload(std::uint32_t(records), std::uint32_t(events));
        }
    }

private:
    std::string ok(const std::string& data = "") const { return ack() + data; }

    double channel_value(int c, Nanos t) const { return input_value(c, t); }

    // Event limits at 70 % and 20 % of the range, so that the moving inputs cross them now and then.
    void reset_logger_limits()
    {
        const InputRange* r = input_range(range);
        // Without a known range the span is taken as 0 to 100, which gives limits of 70 and 20.
        const double lo = r ? r->low : 0, hi = r ? r->high : 100;
        for (auto& l : limit_) {
            l[0] = lo + 0.7 * (hi - lo);
            l[1] = lo + 0.2 * (hi - lo);
        }
    }

    // A capacity of 0 means that the mode does not use the area; append and preload then add
    // nothing to it.
    std::size_t standard_capacity() const { return storage_ == 0 ? kMemoryRecords : storage_ == 2 ? kEventBase : 0; }
    std::size_t event_capacity() const { return storage_ == 1 ? kMemoryRecords : storage_ == 2 ? kEventBase : 0; }
    // In mixed mode channels 0-3 are logged as standard records and 4-7 as events.
    bool logs_standard(int c) const { return storage_ == 0 || (storage_ == 2 && c < 4); }
    bool logs_events(int c) const { return storage_ == 1 || (storage_ == 2 && c >= 4); }

    static void append(std::deque<Record>& area, std::size_t capacity, bool cycle, const Record& r)
    {
        if (capacity == 0) return;
        if (area.size() >= capacity) {
            // A full area drops the new record unless cycling is on. With cycling the oldest goes,
            // and the index of every remaining record falls by one.
            if (!cycle) return;
            area.pop_front();
        }
        area.push_back(r);
    }

    void sample(Nanos at)
    {
        const auto t = std::uint32_t((at - started_) / kSecond);
        for (int c = 0; c < 8; ++c) {
            if (!(mask_ & (1 << c))) continue;
            const double v = channel_value(c, at);
            if (logs_standard(c)) append(standard_, standard_capacity(), cycle_, {c, v, 0});
            // A value equal to a limit is not an event. An infinite reading, over or under range,
            // is one.
            if (logs_events(c) && (v > limit_[c][0] || v < limit_[c][1]))
                append(events_, event_capacity(), cycle_, {c, v, t});
        }
    }

    // Samples due since the last command; a long silence costs no more than one memory's worth.
    void catch_up(Nanos now)
    {
        if (!logging_) return;
        const Nanos step = Nanos(interval_) * kSecond;
        Nanos due = next_sample_;
        const Nanos cap = Nanos(kMemoryRecords) * step;
        if (now - due > cap) due = now - cap;
        // Logging started at 10 s with a 2 s interval and next asked at 15 s takes samples for 10,
        // 12 and 14 s, and leaves 16 s as the next.
        for (; due <= now; due += step) sample(due);
        next_sample_ = due;
    }

    void preload(std::uint32_t records, std::uint32_t events)
    {
        for (std::uint32_t i = 0; i < records && standard_.size() < standard_capacity(); ++i) {
            // Cycles through channels 0-3, one interval per round, so 24 records are six rounds.
            const int c = int(i % 4);
            standard_.push_back({c, channel_value(c, Nanos(i / 4) * interval_ * kSecond), 0});
        }
        for (std::uint32_t i = 0; i < events && events_.size() < event_capacity(); ++i) {
            const int c = 4 + int(i % 4);
            // Each event lies above its channel's high limit, by 2.5, 5, 7.5 and so on, at 37, 74,
            // 111 ... seconds.
            events_.push_back({c, limit_[c][0] + 2.5 * (i + 1), (i + 1) * 37u});
        }
    }

    std::string record_text(const Record& r, bool with_time) const
    {
        double m = std::fabs(r.value);
        int p = 0;
        while (m * 10 < 65535.5 && p < 4) {
            m *= 10;
            ++p;
        }
        // Channel from bit 4 up, decimals in bits 1-3, sign in bit 0: -12.5 on channel 5 gives
        // status 57 and magnitude 30D4 (12500 with p = 3).
        const std::uint32_t status = std::uint32_t(r.channel << 4 | p << 1 | (r.value < 0 ? 1 : 0));
        std::string s = ok(hex(status, 2) + hex(std::uint32_t(std::min(65535.0, std::round(m))), 4));
        if (with_time) s += hex(r.time, 8);
        return s;
    }

    std::optional<std::string> record(std::uint32_t index) const
    {
        if (storage_ == 0 && index < standard_.size()) return record_text(standard_[index], false);
        if (storage_ == 1 && index < events_.size()) return record_text(events_[index], true);
        if (storage_ == 2) {
            if (index < kEventBase && index < standard_.size()) return record_text(standard_[index], false);
            // In mixed mode event indexes start at kEventBase: index 16381 is events_[1]. An index
            // past the end of its area is refused.
            if (index >= kEventBase && index - kEventBase < events_.size())
                return record_text(events_[index - kEventBase], true);
        }
        return refusal();
    }

    std::optional<std::string> stored(Nanos now)
    {
        // Only the @F answer shows this wait; unlike start_busy it does not set busy_until.
        not_ready_until_ = now + kWriteBusy;
        return ok();
    }

    std::optional<std::string> at(const std::string& b, Nanos now)
    {
        std::uint32_t u;
        if (b == "F") return ok(now >= not_ready_until_ ? "1" : "0");
        if (b == "T") return ok(logging_ ? "1" : "0");
        if (b.size() == 2 && b[0] == 'S' && (b[1] == '0' || b[1] == '1')) {
            const bool start = b[1] == '1';
            // A start while already logging changes nothing, so event times and the sampling
            // rhythm carry on. A fresh start keeps the records already stored.
            if (start && !logging_) {
                started_ = now;
                next_sample_ = now;
            }
            logging_ = start;
            return ok();
        }
        if (b == "D") {
            // Same field order as the @C command takes: the initial settings read FF0200002.
            return ok(hex(mask_, 2) + std::to_string(int(standalone_)) + std::to_string(storage_) +
                      std::to_string(int(cycle_)) + hex(interval_, 4));
        }
        if (b.size() == 10 && b[0] == 'C') {
            std::uint32_t mask, interval;
            // All fields are checked before the first is stored, so a refused command leaves the
            // settings as they were.
            if (!parse_hex(b, 1, 2, mask) || !parse_hex(b, 6, 4, interval) || interval < 2) return refusal();
            if ((b[3] != '0' && b[3] != '1') || b[4] < '0' || b[4] > '2' || (b[5] != '0' && b[5] != '1'))
                return refusal();
            const int storage = b[4] - '0';
            if (storage != storage_) {
                standard_.clear();  // a new memory layout starts empty
                events_.clear();
            }
            mask_ = std::uint8_t(mask);
            standalone_ = b[3] == '1';
            storage_ = storage;
            cycle_ = b[5] == '1';
            // Samples up to now were already taken at the old interval. The next one keeps its due
            // time, and the new step applies after it.
            interval_ = std::uint16_t(interval);
            return stored(now);
        }
        if (b.size() == 2 && b[0] == 'B' && b[1] >= '0' && b[1] <= '7') {
            const int c = b[1] - '0';
            return ok(encode_limit(limit_[c][0]) + encode_limit(limit_[c][1]));
        }
        if (b.size() == 14 && b[0] == 'A' && b[1] >= '0' && b[1] <= '7') {
            double high, low;
            // Both limits are decoded before either is stored.
            if (!decode_limit(b, 2, high) || !decode_limit(b, 8, low)) return refusal();
            limit_[b[1] - '0'][0] = high;
            limit_[b[1] - '0'][1] = low;
            return stored(now);
        }
        if (b == "N") return ok(hex(std::uint32_t(standard_.size()), 4));
        // A count, not an index: in mixed mode the first event is read with R3FFC.
        if (b == "L") return ok(hex(std::uint32_t(events_.size()), 4));
        if (b.size() == 5 && b[0] == 'R' && parse_hex(b, 1, 4, u))
            return long(u) == bad_record_ ? refusal() : record(u);
        return refusal();
    }

    std::uint16_t interval_ = 2;
    bool standalone_ = false;
    int storage_ = 2;  // 0 standard, 1 event, 2 mixed
    std::uint8_t mask_ = 0xFF;
    bool cycle_ = false;
    bool logging_ = false;
    // Has no initial value; the constructor fills it through reset_logger_limits before preload
    // reads it.
    double limit_[8][2];  // high, low per channel
    std::deque<Record> standard_;
    std::deque<Record> events_;
    Nanos started_ = 0;
    Nanos next_sample_ = 0;
    Nanos not_ready_until_ = 0;
    // -1 equals no index that four hex digits can give, so by default no read is refused for this
    // reason.
    long bad_record_ = -1;
};

// The static object below registers the model during static initialisation.
struct Registrar {
    Registrar()
    {
        register_model("6838M", [] { return std::make_unique<Logger>(); });
    }
} registrar;

}  // namespace
}  // namespace sim
