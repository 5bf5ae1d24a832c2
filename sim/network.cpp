/*
 * Turns each byte from the host into the timed bytes the host gets back. host_byte() offers the
 * byte to the modules one by one, gathering a command line for each; at a carriage return
 * complete() checks that line and has the module answer it. Replies to the same byte are merged
 * before send() puts them on the line. Echo, replies and flow-control bytes all go through send(),
 * whose line_free_at_ keeps them from overlapping.
 */
#include "network.hpp"

#include <algorithm>

#include "params.hpp"
#include "reply_faults.hpp"

namespace sim {

namespace {
constexpr std::uint8_t kXon = 0x11, kXoff = 0x13;
constexpr std::size_t kLongestLine = 96;  // longer lines are noise and dropped

bool starts_command(std::uint8_t b) { return b == '$' || b == '%' || b == '#' || b == '@' || b == '&'; }

// The start character and address count too: "$012" is 24+30+31+32 in hex, so B7.
unsigned sum_of(const std::string& text)
{
    unsigned s = 0;
    for (unsigned char c : text) s += c;
    return s & 0xFF;
}
}  // namespace

std::string checksum_digits(const std::string& text) { return hex2(sum_of(text)); }

// Takes ownership at once, so a refused module is destroyed when the call ends. An INIT* module
// may keep the same configured address as a normal one, unless that is 00, because it answers at
// 00 for the time being.
bool Network::add(std::unique_ptr<Module> m, std::string& why)
{
    for (const auto& s : slots_) {
        const Module& e = *s.module;
        std::string there = " (the " + e.model + " at " + hex2(e.address) + ")";
        if (m->init_state && e.init_state) {
            why = "two modules in INIT* state would both answer at 00" + there;
            return false;
        }
        if (!m->init_state && !e.init_state && m->address == e.address) {
            why = "address " + hex2(m->address) + " is taken" + there;
            return false;
        }
        if ((m->init_state && !e.init_state && e.address == 0) || (e.init_state && !m->init_state && m->address == 0)) {
            why = "a module in INIT* state and one at address 00 would both answer at 00" + there;
            return false;
        }
    }
    slots_.push_back(Slot{std::move(m), {}, 0, false});
    return true;
}

// Compares the configured address, not the one answered at, so a module in INIT* state is found
// under its own address. If two share it, the one added first is returned.
Module* Network::find(std::uint8_t address)
{
    for (auto& s : slots_)
        if (s.module->address == address) return s.module.get();
    return nullptr;
}

// Bytes start no earlier than `earliest` and one after the other; each arrives a byte time later.
void Network::send(const std::string& bytes, Nanos earliest, Nanos byte_time, std::vector<platform::TimedByte>& out)
{
    Nanos t = std::max(earliest, line_free_at_);
    for (unsigned char c : bytes) {
        t += byte_time;
        out.push_back({t, c});
    }
    line_free_at_ = t;
}

// The line must hold at least three characters, which host_byte() ensures. Every refusal comes
// before handle(), so a command that is refused here changes nothing in the module.
std::string Network::complete(Slot& slot, Nanos at)
{
    Module& m = *slot.module;
    const std::string& line = slot.line;
    auto addr = parse_hex_pair(line, 1);
    if (!addr || *addr != m.answers_at()) return "";
    std::string body = line.substr(3);
    bool checked = m.checksum_active();
    if (checked) {
        // The size test keeps the address digits from being read as a checksum. In "$012B7" the
        // sum of "$012" is B7, so the body shrinks from "2B7" to "2".
        auto sent = body.size() >= 2 ? parse_hex_pair(line, line.size() - 2) : std::nullopt;
        if (!sent || *sent != sum_of(line.substr(0, line.size() - 2))) return "";
        body.resize(body.size() - 2);
    }
    if (at < m.busy_until || m.faults.no_reply) return "";
    // A limit of 3 lets three replies out and then silences the module; 0 silences it from the
    // start. Commands that handle() leaves unanswered do not count.
    if (m.faults.silent_after >= 0 && slot.answered >= m.faults.silent_after) return "";

    m.heard_as = *addr;
    auto reply = m.handle(line[0], body, at);
    if (!reply) return "";
    ++slot.answered;
    std::string framed = *reply;
    // hex2() keeps the low byte, so the faulty checksum wraps from FF to 00.
    if (checked) framed += hex2(sum_of(framed) + (m.faults.bad_checksum ? 1 : 0));
    if (!m.faults.no_cr) framed += '\r';
    return apply_reply_faults(m.faults, framed);
}

void Network::host_byte(std::uint8_t b, Nanos at, long baud, std::vector<platform::TimedByte>& out)
{
    const Nanos byte_time = baud > 0 ? 10'000'000'000LL / baud : 0;
    bool echo = std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.module->faults.echo; });
    // send() adds a byte time, so on a free line the echo arrives exactly at `at`. Going first
    // also puts it ahead of any reply to this byte.
    if (echo) send(std::string(1, static_cast<char>(b)), at - byte_time, byte_time, out);

    std::vector<std::pair<Slot*, std::string>> replies;
    for (auto& slot : slots_) {
        Module& m = *slot.module;
        m.settle(at);
        if (m.line_rate() != baud) {  // garbage at its rate: whatever it was taking in is lost
            slot.line.clear();
            continue;
        }
        std::string raw;
        // A byte the module takes here never reaches its command line, and a raw reply skips
        // complete(): no checksum, CR or reply fault is added to it.
        if (m.take_byte(b, at, raw)) {
            if (!raw.empty()) replies.emplace_back(&slot, raw);
            continue;
        }
        // A start character also restarts a command in progress: "$01$012" is taken as "$012".
        if (starts_command(b)) {
            slot.line.assign(1, static_cast<char>(b));
        } else if (slot.line.empty()) {
            // noise between commands
        } else if (b == '\r') {
            std::string r = slot.line.size() >= 3 ? complete(slot, at) : "";
            slot.line.clear();
            if (!r.empty()) replies.emplace_back(&slot, std::move(r));
        } else if (slot.line.size() >= kLongestLine) {
            // With the line empty, the rest of an overlong command is ignored until the next start
            // character.
            slot.line.clear();
        } else {
            slot.line.push_back(static_cast<char>(b));
        }
    }
    if (replies.empty()) return;

    std::string bytes = replies.front().second;
    for (std::size_t i = 1; i < replies.size(); ++i) bytes = collide(bytes, replies[i].second);
    Nanos leaves = at + turnaround;
    for (auto& [slot, reply] : replies) {
        const Nanos late = slot->module->faults.late;
        if (late < 0 || slot->was_late) continue;
        slot->was_late = true;
        // The delay counts from the command and replaces the turnaround rather than adding to it.
        // Colliding replies leave as one, so a single late module holds back all of them.
        leaves = std::max(leaves, at + late);
    }
    send(bytes, leaves, byte_time, out);
    for (auto& [slot, reply] : replies) {
        const Faults& f = slot->module->faults;
        if (!f.xoff_before) continue;
        // line_free_at_ is now the end of the reply, so XOFF follows directly. XON then arrives
        // xoff_hold after it, or one byte time after it if the hold is shorter.
        send(std::string(1, static_cast<char>(kXoff)), line_free_at_, byte_time, out);
        if (f.xon_after_xoff)
            send(std::string(1, static_cast<char>(kXon)), line_free_at_ + f.xoff_hold - byte_time, byte_time, out);
    }
}

}  // namespace sim
