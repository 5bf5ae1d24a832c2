#include "network/base_unit_reads.hpp"

#include "link/base_unit_commands.hpp"
#include "link/init_probe.hpp"
#include "link/link_state.hpp"
#include "model/module_table.hpp"

void read_base_unit_slots(int address, ModuleRecord& record) { base_read_slots_into(address, record); }

void read_base_unit(int address, ModuleRecord& record)
{
    // A unit named 7800 has the base unit's range whether or not its configuration read succeeds:
    // the list and every screen go by it.
    record.range_code = kBaseRangeCode;
    record.data_format = 0;
    int reported = address, baud = 0, format = 0;
    bool read = false;
    if (const ScopedTimeout config_wait(30); base_read_config(reported, baud, format)) read = true;
    if (!read) return;
    record.baud_code = std::int16_t(baud);
    record.checksum = std::int16_t((format >> 6) & 1);
    record.answers_at_00 = 0;
    const ScopedTimeout slot_wait(140);
    read_base_unit_slots(address, record);
}

int probe_base_unit_at_00(InitProbe& out)
{
    // A unit that stops answering while its checksum setting is put back is reported by the probe.
    if (!probe_init_at_00(kBaseUnitProbe, out)) return 0;
    out.range_code = kBaseRangeCode;
    return 1;
}
