/*
 * Classifies slot cards by type byte and runs the commands that address the base unit as a whole:
 * its configuration, its INIT* probe and its slot types. The slot types come first when a record
 * is filled, because the type decides which further reads a slot gets. Replies are read as
 * hexadecimal pairs at fixed positions.
 */
#include "link/base_unit_commands.hpp"

#include <cstring>

#include "link/base_unit_detail.hpp"
#include "link/init_probe.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"

using namespace base_detail;

bool is_input_card(std::uint8_t type) { return type == kCard7833 || type == kCard7837 || type == kCard7838; }

bool is_relay_card(std::uint8_t type) { return type == kCard7878 || type == kCard7879; }

bool is_digital_card(std::uint8_t type)
{
    switch (type) {
    case kCard7870:
    case kCard7871:
    case kCard7872:
    case kCard7876:
    case kCard7878:
    case kCard7879: return true;
    }
    return false;
}

int card_channel_count(std::uint8_t type)
{
    switch (type) {
    case kCard7833: return 3;
    case kCard7837: return 8;
    case kCard7838: return 7;
    case kCard7844: return 4;
    case kCard7870:
    case kCard7871:
    case kCard7876: return 16;
    case kCard7872: return 8;
    case kCard7878: return 6;
    case kCard7879: return 8;
    }
    return 0;
}

int base_set_config(int address, int new_address, int baud, int format)
{
    char buf[kCommandBuffer];
    if (!cmd::run(address, '%', pair_text(new_address) + pair_text(baud) + pair_text(format), buf)) return 0;
    if (!cmd::starts_with(buf, '!')) return 0;
    return cmd::result();
}

int base_read_config(int& address, int& baud, int& format)
{
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '$', "2", buf, 7)) return 0;
    std::uint8_t a = 0, b = 0, f = 0;
    if (!pair_at(buf, 1, a)) return 0;
    // Both pairs are converted before the status test, so a bad one in either place returns before
    // baud, format or address is stored. "!010600" gives address 1, baud code 6 and format 0.
    const bool have_baud = pair_at(buf, 3, b), have_format = pair_at(buf, 5, f);
    if (Link.CommStatus != CommOk) return 0;  // a refused reply leaves nothing half-read
    if (have_baud) baud = b;
    if (have_format) format = f;
    address = a;
    return 1;
}

int base_probe_init_state(int& address, int& baud, int& format, int& init)
{
    // The probe fills a local, so the caller's four values change only when a unit was identified.
    InitProbe p;
    if (!probe_init_at_00(kBaseUnitProbe, p)) return 0;
    address = p.address;
    baud = p.baud_code;
    format = p.format;
    init = p.init;
    return 1;
}

int base_read_slot_types(int address, std::uint8_t types[4])
{
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '$', "T", buf, 11)) return 0;
    std::uint8_t a = 0;
    if (!pair_at(buf, 1, a)) return 0;
    for (int s = 0; s < kBaseSlots; ++s) {
        std::uint8_t t = 0;
        // Slot s sits at 3 + 2 * s, so slot 2 is at 7, and four pairs after "!AA" make the 11
        // characters. Each type is stored at once: a bad pair for slot 2 leaves slots 0 and 1
        // already updated.
        if (!pair_at(buf, 3 + 2 * s, t)) return 0;
        types[s] = t;
    }
    return 1;
}

int base_read_slots_into(int address, ModuleRecord& record)
{
    if (!base_read_slot_types(address, record.slot_type)) return 0;
    for (int s = 0; s < kBaseSlots; ++s) {
        const std::uint8_t type = record.slot_type[s];
        if (is_input_card(type)) {
            // The results of the slot reads are not tested, so one card that fails does not keep
            // the remaining slots from being read.
            slot_read_config(address, s, record.slot_range[s], record.slot_format[s]);
            slot_read_channel_enable(address, s, record.slot_channel_mask[s]);
        } else if (type == kCard7844) {
            for (int k = 0; k < 4; ++k)
                slot_read_output_config(address, s, k, record.ao_range[s][k], record.ao_config[s][k]);
            record.slot_channel_mask[s] = 0x0F;
            // Must follow the loop, which is what fills channel 0's range; the mask 0x0F has bits
            // 0 to 3 set, one for each output channel.
            record.slot_range[s] = record.ao_range[s][0];
        }
    }
    return 1;
}
