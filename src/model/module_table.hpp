#pragma once
// What the program knows of the network: one record per address 0..255, and the module list's state.
#include <array>
#include <cstdint>
#include <string_view>

#include "model/program_state.hpp"

struct ModuleRecord {
    std::int16_t range_code = 0;
    std::int16_t baud_code = 0;
    std::int16_t data_format = 0;       // DataFormatCode bits 0-1
    std::int16_t slew_code = 0;         // bits 2-5, single-channel analog outputs only
    std::int16_t integration_time = 0;  // bit 7
    std::int16_t present = 0;
    std::int16_t checksum = 0;       // bit 6
    std::int16_t answers_at_00 = 0;  // found in its INIT* state: always addressed as 00
    std::int16_t alarm_enabled = 0;
    std::int16_t alarm_latch = 0;
    std::int16_t di_status = 0;
    std::int16_t do_status = 0;
    float high_alarm = 0;
    float low_alarm = 0;
    std::int16_t io_subtype = 0;  // digital modules (range 0x40): DataFormatCode bits 0-2
    char name[6] = {};
    std::int16_t model_code = 0;
    std::int16_t scaling_on = 0;
    float scaling_limits[4] = {};
    float trigger_level[2] = {};
    std::uint32_t min_width[2] = {};
    std::uint32_t alarm_limit[2] = {};
    std::int16_t counter_running[2] = {};
    std::uint32_t max_count[2] = {};
    std::uint32_t preset_value[2] = {};
    std::int16_t frequency_gate = 0;
    std::int16_t gate_level = 0;
    std::int16_t led_config = 0;  // -1: the module did not answer the display read
    std::int16_t filter_on = 0;
    std::int16_t input_signal = 0;  // 0 TTL, 1 photo-isolated
    std::int16_t has_logger = 0;
    std::uint8_t slot_range[4] = {};
    std::uint8_t ao_range[4][4] = {};
    std::uint8_t ao_config[4][4] = {};
    std::uint8_t slot_format[4] = {};
    std::uint8_t slot_type[4] = {};
    std::uint8_t slot_channel_mask[4] = {};
    // 1 after a configuration write the module acknowledged but never answered afterwards: the codes
    // here are what it was sent, not what it was heard to hold, so the list reads them again.
    std::int16_t configuration_unconfirmed = 0;

    // The four-channel analog output module's view of the first slot row.
    std::uint8_t* channel_range() { return ao_range[0]; }
    std::uint8_t* channel_config() { return ao_config[0]; }
    const std::uint8_t* channel_range() const { return ao_range[0]; }
    const std::uint8_t* channel_config() const { return ao_config[0]; }
};

// A module in its INIT* state answers only at 00, at 9600 baud and without checksum, whatever its
// own settings say: every command to it goes there.
inline bool in_init_state(const ModuleRecord& r) { return r.answers_at_00 == 1; }
// A module in its INIT* state answers at 00, whatever its address.
inline int wire_address(bool init_state, int address) { return init_state ? 0 : address; }
inline int wire_address(const ModuleRecord& r, int address) { return wire_address(in_init_state(r), address); }
inline bool wire_checksum(const ModuleRecord& r) { return !in_init_state(r) && r.checksum == 1; }

constexpr int kModuleAddresses = 256;
// One record per address, indexed by the address.
using ModuleTable = std::array<ModuleRecord, kModuleAddresses>;
// 31 for the 6831 .. 90 for the 6890, 100 for the 7800; -1 for a name that is not accepted.
using ModelCode = int;

// The models by their codes; 6838 and 6838M share 38, 6890 and 6890D share 90.
namespace model {
constexpr ModelCode M6831 = 31;
constexpr ModelCode M6832 = 32;
constexpr ModelCode M6833 = 33;
constexpr ModelCode M6834D = 34;
constexpr ModelCode M6836 = 36;
constexpr ModelCode M6837 = 37;
constexpr ModelCode M6838 = 38;
constexpr ModelCode M6841 = 41;
constexpr ModelCode M6844 = 44;
constexpr ModelCode M6870 = 70;
constexpr ModelCode M6871 = 71;
constexpr ModelCode M6872 = 72;
constexpr ModelCode M6873 = 73;
constexpr ModelCode M6876 = 76;
constexpr ModelCode M6878 = 78;
constexpr ModelCode M6890 = 90;
constexpr ModelCode M7800 = 100;
}  // namespace model

// Allocated once at start-up; false when the memory cannot be had.
bool allocate_module_table();
void release_module_table();
bool module_table_allocated();

ModuleRecord& module_record(int address);
void clear_module_table();
void clear_present_flags();

// 100 x (c0 - '6') + 10 x (c2 - '0') + (c3 - '0') for a name that starts "68" or "78"; -1 for any other.
ModelCode model_code_of(std::string_view name);
bool name_is_accepted(std::string_view name);

// The module list lives in the program state (model/program_state.hpp).
// Address of the n-th module of the list (0-based).
inline int list_address(int n)
{
    return Program.list_pages[std::size_t(n / kListPageSize)][std::size_t(n % kListPageSize)];
}
int list_page_count();     // (Program.module_count + 15) / 16
void clear_module_list();  // every entry -1
// Puts `address` at place n (0-based) of the list.
void set_list_entry(int n, int address);
// The list made again from the table: the modules in their INIT* state first, then every other present
// module by address; the page on show is kept within the list.
void rebuild_module_list();

inline bool monochrome() { return Program.screen_mode != 3; }
