#pragma once
// Runs a fuzz case over seeded random inputs and a few hand-made ones, for builds without libFuzzer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/serial_port.hpp"

namespace fuzzdrive {

using Case = int (*)(const std::uint8_t*, std::size_t);

struct RandomInputs {
    std::uint32_t seed;
    int count;
    int longest;           // reply bytes below this many
    std::string alphabet;  // most bytes come from here
    unsigned raw_one_in;   // one byte in this many is any byte instead
    bool end_with_cr = false;
};

// Each input: a random settings byte, then the reply bytes.
inline void run_random(Case run_one, const RandomInputs& r)
{
    std::mt19937 rng(r.seed);
    std::vector<std::uint8_t> input;
    for (int n = 0; n < r.count; ++n) {
        input.clear();
        input.push_back(std::uint8_t(rng()));
        const int len = int(rng() % unsigned(r.longest));
        for (int i = 0; i < len; ++i)
            input.push_back(rng() % r.raw_one_in ? std::uint8_t(r.alphabet[rng() % r.alphabet.size()])
                                                 : std::uint8_t(rng()));
        if (r.end_with_cr) input.push_back('\r');
        run_one(input.data(), input.size());
    }
}

template <std::size_t N>
void run_made(Case run_one, const std::string (&made)[N])
{
    for (const std::string& m : made) run_one(reinterpret_cast<const std::uint8_t*>(m.data()), m.size());
}

// Each input: the text with one to three random edits, each a span (up to 8 bytes) replaced by one of
// the tokens or a byte changed to any byte. For parsers of whole files, whose random bytes would
// never get past the first character.
inline void run_edits(Case run_one, const std::string& text, std::uint32_t seed, int count,
                      const std::vector<std::string>& tokens)
{
    std::mt19937 rng(seed);
    for (int n = 0; n < count; ++n) {
        std::string input = text;
        for (unsigned edits = 1 + rng() % 3; edits > 0 && !input.empty(); --edits) {
            const std::size_t at = rng() % input.size();
            if (rng() % 4 == 0) input[at] = char(rng());
            else input.replace(at, std::min<std::size_t>(rng() % 9, input.size() - at), tokens[rng() % tokens.size()]);
        }
        run_one(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
}

// The cases leave their port opener and clock in place: take them away for the tests after.
inline void tear_down()
{
    platform::set_port_opener({});
    platform::set_clock(nullptr);
}

}  // namespace fuzzdrive
