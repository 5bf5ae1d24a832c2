#pragma once
// The 7800 base unit with up to four I/O cards in slots 0..3.
// Its own configuration is address, baud code and format byte ($AA2 -> !AACCFF, %AANNCCFF; rate and
// checksum change only with INIT* grounded); $AAT reports the four slot type bytes. Everything else is
// addressed to a slot, "S" i, and for per-channel commands "C" j, and answered by the card there.
#include <array>
#include <optional>

#include "base_unit_loader.hpp"
#include "module.hpp"
#include "output_channel.hpp"

namespace sim {

struct SlotAlarm {
    char kind = 'M';  // 'M' momentary, 'L' latching
    bool enabled = false;
    double limit = 0;
    char out_slot = '*';     // the digital output it drives: slot '0'..'3' ...
    char out_channel = '*';  // ... channel '0'..'9', 'A'..'F'; '*' and '*' for none
    bool latched = false;    // a latching alarm that went off, until it is cleared
    bool active = false;     // as of the last command the unit handled

    bool connected() const { return out_slot != '*'; }
};

struct SlotInput {
    std::optional<double> fixed;  // engineering units (+-inf over / under range); unset: moves
    SlotAlarm high, low;
};

struct Card {
    std::uint8_t type = 0;  // slot type byte; 0 an empty slot
    // input cards (7833, 7837, 7838)
    std::uint8_t range = 0;
    std::uint8_t config = 0;  // data format bits 0-1, integration time bit 7
    std::uint8_t channel_mask = 0;
    std::array<SlotInput, 8> inputs{};
    double cjc_offset = 0;  // degC, 7838
    int zero_calibrations = 0;
    int span_calibrations = 0;
    InputCalibration calibration;  // zero and span taken from the signal on channel 0
    // analog output card (7844)
    std::array<OutputChannel, 4> outputs{};
    // digital cards
    std::uint16_t data = 0;                      // outputs, bit n = channel n
    std::optional<std::uint16_t> input_pattern;  // fixed inputs; unset: one input walks
    std::uint16_t direction = 0;                 // 7870: bit set = the bit is an input
};

class BaseUnit : public Module {
public:
    BaseUnit();

    std::array<Card, 4> slots;
    // Reset into its loader (loader=on in the network file): it takes every byte until the second
    // image has ended, then restarts at its own baud rate.
    Loader loader;

    // A card of a type with its defaults (range, enables, outputs); 0 empties the slot.
    void insert_card(int slot, std::uint8_t type);

    std::optional<std::string> handle(char start, const std::string& body, Nanos now) override;
    // slotN=CARD (7833 ... 7879, none, or a type byte 0xNN) and slotN.KEY for the card's state; see
    // docs of the network file.
    void configure(const Params& params) override;
    bool take_byte(std::uint8_t b, Nanos now, std::string& send) override;

    double slot_input(int slot, int channel, Nanos now) const;
    std::uint16_t digital_state(int slot, Nanos now) const;  // inputs and outputs, alarms applied
    std::uint16_t lock_mask(int slot) const;                 // outputs an alarm drives
    std::uint8_t alarm_status(int slot, int channel) const;  // bit 4 high, bit 0 low

private:
    std::optional<std::string> slot_command(char start, const std::string& body, Nanos now);
    std::optional<std::string> input_card(Card& card, int slot, char start, const std::string& rest, Nanos now);
    std::optional<std::string> output_card(Card& card, char start, const std::string& rest, Nanos now);
    std::optional<std::string> digital_card(Card& card, int slot, char start, const std::string& rest, Nanos now);
    std::optional<std::string> slot_alarm_command(Card& card, int slot, int channel, const std::string& rest,
                                                  Nanos now);
    void update_alarms(Nanos now);
    bool alarm_active(const SlotAlarm& a, double value, bool high) const;
    void configure_loader(const std::string& key, const std::string& value);
    std::uint8_t own_baud_code_ = 6;  // put back when the loader restarts the unit
    void configure_slot(int slot, const std::string& field, const std::string& value);
};

}  // namespace sim
