#include "network/base_unit_reads.hpp"

#include "link/base_unit_commands.hpp"
#include "link/line.hpp"
#include "link/repeat.hpp"
#include "network/identify.hpp"
#include "shell/module_table.hpp"

void read_base_unit_slots(int address, ModuleRecord& record) { base_read_slots_into(address, record); }

void read_base_unit(int address, ModuleRecord& record)
{
    // A unit named 7800 has the base unit's range whether or not its configuration read succeeds:
    // the list and every screen go by it.
    record.range_code = kBaseRangeCode;
    record.data_format = 0;
    Link.TimeoutCount = 30;
    int reported = address, baud = 0, format = 0;
    if (base_read_config(reported, baud, format)) {
        record.baud_code = std::int16_t(baud);
        record.checksum = std::int16_t((format >> 6) & 1);
        record.answers_at_00 = 0;
        Link.TimeoutCount = 140;
        read_base_unit_slots(address, record);
    }
}

int probe_base_unit_at_00(InitProbe& out)
{
    int address = 0, baud = 0, format = 0, init = 0;
    if (!base_probe_init_state(address, baud, format, init)) {
        // A unit that stopped answering while its checksum setting was put back is told like any other.
        if (BaseProbeGaveUp) report_no_answer(kNoAnswerLine1, kNoAnswerLine2);
        return 0;
    }
    out = InitProbe{address, kBaseRangeCode, baud, format, init};
    return 1;
}
