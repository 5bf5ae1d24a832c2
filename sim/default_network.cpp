#include "default_network.hpp"

#include <stdexcept>

#include "network_file.hpp"

namespace sim {

namespace {

// One network-file line per module. Lines of models that are not registered are left out, so the
// network grows as families register their models. Family keys go on the family's own line.
const char* const kEntries[] = {
    "model=6831 address=0x01 range=0x0E alarm=latch",          // thermocouple J
    "model=6831 address=0x12 range=0x05 checksum=on init=on",  // INIT* grounded: answers at 00
    "model=6832 address=0x0A range=0x08 alarm=momentary",
    "model=6832 address=0xA5 range=0x09 baud=19200",               // the one at another rate
    "model=6832 address=0xFF range=0x0D format=0x02 checksum=on",  // two's complement
    "model=6833 address=0x20 range=0x20 checksum=on",
    "model=6834D address=0x34 range=0x08 scaling=on scale_low=0 scale_high=500 alarm=momentary high=400 low=100",
    "model=6836 address=0x36 range=0x01 alarm=latch output=5",
    "model=6837 address=0x37 range=0x08 mask=0x0F",
    "model=6838 address=0x38 range=0x0F checksum=on",
    "model=6838M address=0x3A records=40 events=6",  // mixed storage, stopped
    "model=6841 address=0x41 output=12 slew=3",      // 4-20 mA, 0.5 mA/s
    "model=6844 address=0x44 checksum=on",
    "model=6870 address=0x70 do=0x81",
    "model=6871 address=0x71 di=0x8001",
    "model=6872 address=0x72 di=0x0F",
    "model=6873 address=0x73 checksum=on",
    "model=6876 address=0x76 do=0x0F0F",
    "model=6878 address=0x78 do=0x05",
    "model=6890 address=0x90 rate0=25 rate1=4 limit0=5000 limit1=100000 alarm=1",  // counter mode
    "model=6890 address=0x92 range=0x51 freq0=1000 freq1=50",                      // frequency mode
    "model=6890D address=0x91 rate0=8 alarm=latch limit0=2000 limit1=4000",
    "model=7800 address=0xC8",  // 7837, 7844, 7870, 7838
    "model=7800 address=0xC9 slot0=7833 slot1=7871 slot2=7876 slot3=7878 checksum=on",
    "model=7800 address=0xCA slot0=7872 slot1=7879 slot2=0x55 slot3=none",  // an unknown card, an empty slot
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
