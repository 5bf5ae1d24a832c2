#include "default_network.hpp"

#include <stdexcept>

#include "network_file.hpp"

namespace sim {

namespace {

// One network-file line per module. Lines of models that are not registered are left out, so the
// network grows as families register their models. Family keys go on the family's own line.
const char* const kEntries[] = {
    "model=6831 address=0x01 range=0x0E alarm=latch",                    // thermocouple J
    "model=6831 address=0x12 range=0x05 checksum=on init=on",            // INIT* grounded: answers at 00
    "model=6832 address=0x0A range=0x08 alarm=momentary",
    "model=6832 address=0xA5 range=0x09 baud=19200",                     // the one at another rate
    "model=6832 address=0xFF range=0x0D format=0x02 checksum=on",        // two's complement
    "model=6833 address=0x20 range=0x20 checksum=on",
    "model=6834D address=0x34",
    "model=6836 address=0x36",
    "model=6837 address=0x37 range=0x08 mask=0x0F",
    "model=6838 address=0x38 range=0x0F checksum=on",
    "model=6838M address=0x3A",
    "model=6841 address=0x41",
    "model=6844 address=0x44 checksum=on",
    "model=6870 address=0x70 do=0x81",
    "model=6871 address=0x71 di=0x8001",
    "model=6872 address=0x72 di=0x0F",
    "model=6873 address=0x73 checksum=on",
    "model=6876 address=0x76 do=0x0F0F",
    "model=6878 address=0x78 do=0x05",
    "model=6890 address=0x90",
    "model=6890D address=0x91",
    "model=7800 address=0xC8",
};

}  // namespace

std::unique_ptr<Network> default_network()
{
    auto net = std::make_unique<Network>();
    for (const char* entry : kEntries) {
        Params settings;
        std::string why;
        if (!split_settings(entry, settings, why)) throw std::logic_error(std::string(entry) + ": " + why);
        if (!make_module(settings["model"])) continue;
        auto m = build_module(settings, why);
        if (!m || !net->add(std::move(m), why)) throw std::logic_error(std::string(entry) + ": " + why);
    }
    return net;
}

}  // namespace sim
