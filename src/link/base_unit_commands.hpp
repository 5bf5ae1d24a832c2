#pragma once
// Commands of the 7800 base unit and of the I/O cards in its slots 0..3.
// Every operation runs one transaction (base_probe_init_state excepted) under the address rule.
// Results: 1 success, 0 failure with the reason in CommStatus; some reads also -1 (the reply is not
// of the expected kind), -2 under range, -3 over range. A slot or channel outside 0..15, or an alarm
// side other than 'H' or 'L', fails at once with nothing sent.
//
// The acknowledge rule: 1 when the reply begins with "!". A strict read: the reply must be exactly its
// length and begin with "!"; its pairs are converted in order and the first bad one stops the
// conversion with CommStatus 3 (pairs before it keep their new values).
#include <cstdint>
#include <string>

struct ModuleRecord;

// Slot type bytes of the known cards; any other byte is an empty or unknown slot.
constexpr std::uint8_t kCard7833 = 0x33;  // RTD input, 3 channels
constexpr std::uint8_t kCard7837 = 0x37;  // analog input, 8 channels
constexpr std::uint8_t kCard7838 = 0x38;  // thermocouple, mV, V and current input, 7 channels
constexpr std::uint8_t kCard7844 = 0x44;  // analog output, 4 channels
constexpr std::uint8_t kCard7870 = 0x70;  // digital I/O, 16 bits, programmable direction
constexpr std::uint8_t kCard7871 = 0x71;  // digital input, 16 bits
constexpr std::uint8_t kCard7872 = 0x72;  // isolated digital input, 8 bits
constexpr std::uint8_t kCard7876 = 0x76;  // digital output, 16 bits
constexpr std::uint8_t kCard7878 = 0x78;  // relay output, 6 channels
constexpr std::uint8_t kCard7879 = 0x79;  // relay output, 8 channels

constexpr int kBaseSlots = 4;
constexpr int kBaseRangeCode = 0x53;

bool is_input_card(std::uint8_t type);      // 7833, 7837, 7838
bool is_digital_card(std::uint8_t type);    // 7870, 7871, 7872, 7876, 7878, 7879
bool is_relay_card(std::uint8_t type);      // 7878, 7879
int card_channel_count(std::uint8_t type);  // inputs 3/8/7, outputs 4, digital bits or relays; 0 else

// --- the unit itself ---------------------------------------------------------------------------

// %AANNCCFF -> acknowledge rule.
int base_set_config(int address, int new_address, int baud, int format);
// $AA2 -> strict read of "!" and address, baud code and format byte. The reported address is written
// back into `address` only when the whole read succeeded, so that a retry never drifts to another unit.
int base_read_config(int& address, int& baud, int& format);
// Tells a unit really at address 00 from one in its INIT* state, all at 00 (probe_init_at_00 with
// the base unit's form, link/init_probe.hpp). 1 with the unit's configuration and init (1 = INIT*
// state), 0 when no base unit was identified. A unit that stops answering while its checksum setting
// is being put back is given up after kProbeRepeatTries tries, reported: 0 and CommStatus 1.
int base_probe_init_state(int& address, int& baud, int& format, int& init);
// $AAT -> strict read of "!", the address and four slot type bytes.
int base_read_slot_types(int address, std::uint8_t types[4]);

// What the search reads of a found base unit: the slot types into slot_type and, per slot, the input
// cards' range, configuration byte and channel mask, or the output card's four channel
// configurations (slot_range a copy of channel 0's range byte, slot_channel_mask 0x0F).
// 1 when the slot types were read; the slot reads' failures leave their fields as they were.
int base_read_slots_into(int address, ModuleRecord& record);

// --- input slots (7833, 7837, 7838) ------------------------------------------------------------

// #AASiCj -> ">" and the reading in the slot's data format (0..3): 1 with value; -1 not a reading;
// -2 "-0000" (formats 0, 1, 3) or "8000" (format 2); -3 "+9999" or "7FFF" likewise.
int slot_read_input(int address, int slot, int channel, double& value, int format);
// $AASiB -> strict read, 7 characters: range code and configuration byte.
int slot_read_config(int address, int slot, std::uint8_t& range, std::uint8_t& format);
// $AASiATTFF -> acknowledge rule.
int slot_set_config(int address, int slot, int range, int format);
// $AASi6 -> strict read, 5 characters: the channel-enable mask.
int slot_read_channel_enable(int address, int slot, std::uint8_t& mask);
// $AASi5MM -> acknowledge rule.
int slot_set_channel_enable(int address, int slot, int mask);
int slot_calibrate_zero(int address, int slot);  // $AASi1
int slot_calibrate_span(int address, int slot);  // $AASi0
// $AASi3 -> ">" and the cold-junction temperature: 1 with it, -1 when the reply is not a number.
int slot_read_cjc(int address, int slot, double& temperature);
// $AASi9 S NNNN: the sign character as given ('+' or '-'), the 16-bit count in four hex digits.
int slot_set_cjc_offset(int address, int slot, char sign, int count);

// --- analog output slot (7844) -----------------------------------------------------------------

// $AASiCjB -> strict read, 7 characters: range byte ('0', '1', '2') and configuration byte.
int slot_read_output_config(int address, int slot, int channel, std::uint8_t& range, std::uint8_t& config);
// $AASiCjATTFF -> acknowledge rule.
int slot_set_output_config(int address, int slot, int channel, int range, int config);
// #AASiCj and the output value text -> ">".
int slot_write_output(int address, int slot, int channel, const std::string& text);
// $AASiCj6 -> "!" and a valid address pair: the text after them.
int slot_read_output(int address, int slot, int channel, std::string& text);
// $AASiCjK, K "0" (kind 0, 4 mA point), "1" (kind 1, 20 mA point) or "4" (kind 4, store the present
// output as the start-up value), with TimeoutCount 100. Another kind fails with nothing sent.
int slot_trim_output(int address, int slot, int channel, int kind);
// $AASiCj3NN with the two step characters given ("01", "FF", "14", "EC"), with TimeoutCount 100.
int slot_trim_output_step(int address, int slot, int channel, const char* step);

// --- digital slots (7870, 7871, 7872, 7876, 7878, 7879) ----------------------------------------

// $AASi6 -> "!": 1, each valid pair at reply positions 3, 5 and 7 stored in bytes[0..2]; -1 otherwise.
int slot_read_digital(int address, int slot, std::uint8_t bytes[3]);
// #AASiBBDD -> ">": 1, else -1.
int slot_write_digital(int address, int slot, int target, int data);
// $AASiM -> strict read, 5 characters: the locked outputs of a relay card.
int slot_read_lock_mask(int address, int slot, std::uint8_t& mask);
// $AASiM -> strict read, 7 characters: two pairs, the first the high byte.
int slot_read_lock_mask16(int address, int slot, std::uint16_t& mask);
// $AASi7 -> strict read, 7 characters: the direction mask (bit set = input), first pair the high byte.
int slot_read_direction(int address, int slot, std::uint16_t& mask);

// --- alarms of input slots; h is 'H' (high alarm) or 'L' (low alarm) ---------------------------

constexpr int kSlotAlarmDisabled = 0;
constexpr int kSlotAlarmMomentary = 1;
constexpr int kSlotAlarmLatching = 2;

// $AASiCjAh -> "!": 1, and "D", "M", "L" at position 3 give mode 0, 1, 2 (another leaves it); else 0.
int slot_read_alarm_mode(int address, int slot, int channel, char h, int& mode);
// $AASiCjAhM (mode 1) or ...L (mode 2) -> acknowledge rule; mode 0 sends nothing and gives 1.
int slot_set_alarm_mode(int address, int slot, int channel, char h, int mode);
// $AASiCjAhEE (on) or ...ED (off) -> acknowledge rule.
int slot_enable_alarm(int address, int slot, int channel, char h, int on);
// $AASiCjRhU -> "!": 1 and the text after "!" and the address pair, which must begin with a finite
// decimal number (CommStatus 3 otherwise).
int slot_read_alarm_limit(int address, int slot, int channel, char h, std::string& text);
// $AASiCjAhU and the limit text -> acknowledge rule.
int slot_set_alarm_limit(int address, int slot, int channel, char h, const std::string& text);
// $AASiCjRhC -> exactly "!AASkCn": out_slot = k, out_channel = n with "A".."F" given as ":".."?"
// (so that subtracting '0' gives 10..15). "*" and "*" is an output that is not connected.
int slot_read_alarm_output(int address, int slot, int channel, char h, char& out_slot, char& out_channel);
// $AASiCjAhCSkCn: k as given, n raised by 7 codes when it is ":" or above -> acknowledge rule.
int slot_set_alarm_output(int address, int slot, int channel, char h, char out_slot, char out_channel);
// $AASiCjS -> strict read, 5 characters: bit 4 high alarm active, bit 0 low alarm active.
int slot_read_alarm_status(int address, int slot, int channel, std::uint8_t& status);
// $AASiCjCh -> acknowledge rule.
int slot_clear_alarm(int address, int slot, int channel, char h);
