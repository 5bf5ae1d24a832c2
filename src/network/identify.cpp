#include "network/identify.hpp"

#include <cstring>
#include <string>

#include "link/alarm_commands.hpp"
#include "link/analog_output_commands.hpp"
#include "link/base_unit_commands.hpp"
#include "link/counter_commands.hpp"
#include "link/display_commands.hpp"
#include "link/general_commands.hpp"
#include "link/init_probe.hpp"
#include "link/link_state.hpp"
#include "link/strain_gauge_commands.hpp"
#include "link/transaction.hpp"
#include "link/value_fields.hpp"
#include "model/module_table.hpp"
#include "network/base_unit_reads.hpp"

namespace {

bool single_alarm_model(int model) { return model == model::M6831 || model == model::M6832 || model == model::M6834D; }

void set_name(ModuleRecord& r, const char* name)
{
    std::memset(r.name, 0, sizeof r.name);
    std::strncpy(r.name, name, sizeof r.name - 1);
}

// model_code from the name; the 6838M's logger. An unaccepted name leaves no model (0).
void take_model_from_name(ModuleRecord& r)
{
    const std::string_view name(r.name, strnlen(r.name, sizeof r.name));
    const int code = model_code_of(name);
    r.model_code = std::int16_t(code < 0 ? 0 : code);
    if (r.model_code == model::M6838) r.has_logger = name.size() >= 5 && name[4] == 'M';
}

// What a present but refused module must not leave behind: it is not in the list.
void forget(ModuleRecord& r)
{
    r.present = 0;
    r.answers_at_00 = 0;
}

void read_output_channels(int address, ModuleRecord& r)
{
    for (int c = 0; c < 4; ++c) {
        int range = 0, baud = 0, config = 0;
        if (read_output_channel_config(address, c, range, baud, config)) {
            r.ao_range[0][c] = std::uint8_t(range);
            r.baud_code = std::int16_t(baud);
            r.ao_config[0][c] = std::uint8_t(config);
        }
    }
    r.range_code = r.ao_range[0][0];
}

// A counter's state digit, read as the run display reads it. The 6890 (no display: led_config -1)
// has one enable bit per counter and no latch, so a digit of 2 or 3 is not "latch" or a bad reply;
// only the 6890D has the single alarm whose digit 2 means latching.
int read_counter_alarm_fields(int address, const ModuleRecord& r, int& di, int& dout, int& on, int& latch)
{
    int state = 0;
    if (read_counter_alarm_and_dio(address, di, dout, state) != 1) return 0;
    const bool display = r.led_config != -1;
    on = display ? int(state != 0) : state & 3;
    latch = display && state == 2 ? 1 : 0;
    return 1;
}

// The alarm status and limits of a single-channel input module, or of a counter in counter mode.
void read_alarm_fields(int address, ModuleRecord& r, int limit_timeout)
{
    int di = 0, dout = 0, on = 0, latch = 0;
    const ScopedTimeout status_wait(8);
    if (r.model_code == model::M6890 ? read_counter_alarm_fields(address, r, di, dout, on, latch)
                                     : read_alarm_and_dio(address, di, dout, on, latch)) {
        r.alarm_enabled = std::int16_t(on);
        r.alarm_latch = std::int16_t(latch);
        r.di_status = std::int16_t(di);
        r.do_status = std::int16_t(dout);
    }
    const ScopedTimeout limit_wait(limit_timeout);
    if (r.model_code == model::M6890) {
        counter_read_alarm_limits(address, r);
        return;
    }
    std::string text;
    if (read_alarm_limit(address, text, LimitSide::high)) r.high_alarm = float(read_decimal_text(text.c_str()));
    if (read_alarm_limit(address, text, LimitSide::low)) r.low_alarm = float(read_decimal_text(text.c_str()));
}

// The display module's scaling and the counter's settings.
void read_display_and_counter(int address, ModuleRecord& r, int format)
{
    if (r.model_code == model::M6834D) display_read_record(address, r);
    if (r.model_code == model::M6890) counter_read_record(address, r, std::uint8_t(format));
}

// The alarm reads that follow every identification.
void read_alarm_family(int address, ModuleRecord& r, int limit_timeout)
{
    if (single_alarm_model(r.model_code)) read_alarm_fields(address, r, limit_timeout);
    if (r.model_code == model::M6836) gauge_read_record(address, r);
    if (r.model_code == model::M6890 && r.range_code == 0x50) read_alarm_fields(address, r, limit_timeout);
}

// The configuration of an INIT* module as the probe found it (record of its own address).
void store_probed_configuration(ModuleRecord& r, const InitProbe& p)
{
    r.present = 1;
    r.range_code = std::int16_t(p.range_code);
    r.baud_code = std::int16_t(p.baud_code);
    if (p.range_code == 0x40) {
        r.data_format = 0;
        r.io_subtype = std::int16_t(p.format & 7);
    } else {
        if (p.range_code >= 0x30 && p.range_code <= 0x32) r.slew_code = std::int16_t((p.format >> 2) & 0x0F);
        r.data_format = std::int16_t(p.format & 3);
        r.io_subtype = 0;
    }
    r.checksum = std::int16_t((p.format >> 6) & 1);
    r.integration_time = std::int16_t((p.format >> 7) & 1);
    r.answers_at_00 = std::int16_t(p.init);
}

// The name the module reports, or one from its range; false when the name is not one of ours.
bool name_module(int address, ModuleRecord& r, const char* fallback)
{
    if (read_module_name(address) != 1) {
        if (fallback) set_name(r, fallback);
        else name_from_range(address);
    }
    return name_is_accepted(std::string_view(r.name, strnlen(r.name, sizeof r.name)));
}

}  // namespace

int store_configuration(int address, int tt, int cc, int ff)
{
    ModuleRecord& r = module_record(address);
    r.range_code = std::int16_t(tt);
    r.baud_code = std::int16_t(cc);
    r.data_format = std::int16_t(ff & 3);
    r.checksum = std::int16_t((ff >> 6) & 1);
    r.integration_time = std::int16_t((ff >> 7) & 1);
    r.answers_at_00 = 0;
    if (tt >= 0x30 && tt <= 0x32) {
        r.slew_code = std::int16_t((ff >> 2) & 0x0F);
        r.io_subtype = 0;
    } else if (tt == 0x40) {
        r.data_format = 0;
        r.io_subtype = std::int16_t(ff & 7);
    } else {
        r.io_subtype = 0;
    }
    return ff;
}

void name_from_range(int address)
{
    ModuleRecord& r = module_record(address);
    const int tt = r.range_code;
    static const char* const digital[] = {"6870", "6878", "6872", "6873", "6876", "6871"};
    if (tt >= 0x00 && tt <= 0x06) set_name(r, "6831");
    else if (tt <= 0x0D) set_name(r, "6832");
    else if (tt <= 0x14) set_name(r, "6831");
    else if (tt <= 0x2B) set_name(r, "6833");
    else if (tt <= 0x32) set_name(r, "6841");
    else if (tt <= 0x40) {
        if (r.io_subtype >= 0 && r.io_subtype <= 5) set_name(r, digital[r.io_subtype]);
    }
    // The counter ranges name the counter module: without it, its model would come from whatever
    // the record held before. The codes between (0x41 to 0x4F) are no counter's.
    else if (tt >= 0x50 && tt <= 0x52)
        set_name(r, "6890");
}

namespace {

enum class Probe { found, refused, silent };

// One probe of address a with the checksum flag in force: found, refused (a name that is not
// ours), or silent to both the name and the configuration read.
Probe probe_at(int a, ModuleRecord& r)
{
    int format = 0;
    if (read_module_name(a) == 1) {
        if (!name_is_accepted(std::string_view(r.name, strnlen(r.name, sizeof r.name)))) return Probe::refused;
        take_model_from_name(r);
        r.present = 1;
        if (r.model_code == model::M6844) {
            read_output_channels(a, r);
            // No configuration read tells this module's checksum setting: the name read just
            // answered under it.
            r.checksum = std::int16_t(Link.UseChecksum);
        } else if (r.model_code == model::M7800) {
            read_base_unit(a, r);
        } else {
            ModuleConfiguration c;
            if (read_configuration(a, c)) format = store_configuration(a, c.range_code, c.baud_code, c.format);
        }
    } else {
        ModuleConfiguration c;
        if (!read_configuration(a, c)) return Probe::silent;
        format = store_configuration(a, c.range_code, c.baud_code, c.format);
        name_from_range(a);
        take_model_from_name(r);
        r.present = 1;
        if (r.model_code == model::M6844) read_output_channels(a, r);
    }
    // The family reads go with the flag the module answered under; each sets its own count.
    read_display_and_counter(a, r, format);
    read_alarm_family(a, r, 4);
    return Probe::found;
}

}  // namespace

int identify_at(int a)
{
    ModuleRecord& r = module_record(a);
    if (in_init_state(r)) return 0;  // found at 00 and listed already
    // Every command of the probe goes with count 4 unless it sets its own; the caller's count and
    // checksum flag are back afterwards.
    const ScopedTimeout probe_wait(4);
    for (const int checksum : {1, 0}) {  // with checksum, then once more without
        const ScopedChecksum flag(checksum);
        const Probe p = probe_at(a, r);
        if (p == Probe::found) return 1;
        if (p == Probe::refused) return 0;
    }
    return 0;
}

int identify_at_00(int& address)
{
    InitProbe p;
    const ScopedTimeout probe_wait(10);  // the reads after a probe go with it too, unless they set their own
    if (probe_init_at_00(kModuleProbe, p)) {
        const ScopedChecksum flag(p.checksum);
        ModuleConfiguration c;
        const auto configuration = [&] { return read_configuration(0, c) == 1; };
        if (repeat_until_answer(kProbeRepeat, configuration) != RepeatResult::accepted) return 0;
        ModuleRecord& r = module_record(p.address);
        store_probed_configuration(r, p);
        if (!name_module(p.address, r, nullptr)) {
            forget(r);
            return 0;
        }
        take_model_from_name(r);
        read_display_and_counter(p.address, r, p.format);
    } else if (probe_init_at_00(kOutputModuleProbe, p)) {
        const ScopedChecksum flag(p.checksum);
        int range = 0, baud = 0, config = 0;
        const auto channel_0 = [&] { return read_output_channel_config(0, 0, range, baud, config) == 1; };
        if (repeat_until_answer(kProbeRepeat, channel_0) != RepeatResult::accepted) return 0;
        ModuleRecord& r = module_record(p.address);
        r.present = 1;
        r.baud_code = std::int16_t(p.baud_code);
        r.data_format = std::int16_t(p.format & 3);
        r.io_subtype = 0;
        r.checksum = std::int16_t((p.format >> 6) & 1);
        r.integration_time = std::int16_t((p.format >> 7) & 1);
        r.answers_at_00 = std::int16_t(p.init);
        // A module that answers the channel read is a four-channel output module, whatever its range.
        if (!name_module(p.address, r, "6844")) {
            forget(r);
            return 0;
        }
        r.has_logger = 0;
        r.model_code = 44;
        read_output_channels(p.address, r);
    } else if (const ScopedTimeout base_wait(30); probe_base_unit_at_00(p)) {
        const ScopedChecksum flag(p.checksum);
        ModuleRecord& r = module_record(p.address);
        r.present = 1;
        r.baud_code = std::int16_t(p.baud_code);
        r.checksum = std::int16_t((p.format >> 6) & 1);
        r.answers_at_00 = std::int16_t(p.init);
        r.range_code = kBaseRangeCode;
        r.model_code = 100;
        r.data_format = 0;
        set_name(r, "7800");
        const ScopedTimeout slot_wait(140);
        read_base_unit_slots(p.address, r);
    } else {
        return 0;
    }
    // The module's family reads go with the flag it answered the probe with.
    const ScopedChecksum flag(p.checksum);
    read_alarm_family(p.address, module_record(p.address), 6);
    address = p.address;
    return 1;
}
