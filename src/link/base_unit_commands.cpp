#include "link/base_unit_commands.hpp"

#include <cstring>

#include "link/base_unit_detail.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "shell/module_table.hpp"
#include "shell/timing.hpp"

int BaseProbeGaveUp = 0;

namespace base_detail {

int acknowledged(int address, std::string_view body)
{
    char buf[kCommandBuffer];
    if (!cmd::run(address, '$', body, buf) || !cmd::starts_with(buf, '!')) return 0;
    return cmd::result();
}

int read8(int address, std::string_view body, std::uint8_t& out)
{
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '$', body, buf, 5)) return 0;
    std::uint8_t a = 0, v = 0;
    if (!pair_at(buf, 1, a) || !pair_at(buf, 3, v)) return 0;
    out = v;
    return 1;
}

int read16(int address, std::string_view body, std::uint16_t& out)
{
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '$', body, buf, 7)) return 0;
    std::uint8_t a = 0, high = 0, low = 0;
    // Stored only when both bytes are good: a half-read mask would show the wrong locked outputs.
    if (!pair_at(buf, 1, a) || !pair_at(buf, 3, high) || !pair_at(buf, 5, low)) return 0;
    out = std::uint16_t(high << 8 | low);
    return 1;
}

}  // namespace base_detail

using namespace base_detail;

bool is_input_card(std::uint8_t type) { return type == kCard7833 || type == kCard7837 || type == kCard7838; }

bool is_digital_card(std::uint8_t type)
{
    switch (type) {
    case kCard7870: case kCard7871: case kCard7872: case kCard7876: case kCard7878: case kCard7879: return true;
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
    case kCard7870: case kCard7871: case kCard7876: return 16;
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

namespace {

// "!" AA CC FF of a configuration read into the three outputs, as a strict read converts them.
int config_pairs(const char* reply, int& address, int& baud, int& format)
{
    std::uint8_t a = 0, b = 0, f = 0;
    if (pair_at(reply, 1, a)) address = a;
    if (pair_at(reply, 3, b)) baud = b;
    if (pair_at(reply, 5, f)) format = f;
    return CommStatus == 0 ? 1 : 0;
}

}  // namespace

int base_read_config(int& address, int& baud, int& format)
{
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '$', "2", buf, 7)) return 0;
    std::uint8_t a = 0, b = 0, f = 0;
    if (!pair_at(buf, 1, a)) return 0;
    const bool have_baud = pair_at(buf, 3, b), have_format = pair_at(buf, 5, f);
    if (CommStatus != 0) return 0;  // a refused reply leaves nothing half-read
    if (have_baud) baud = b;
    if (have_format) format = f;
    address = a;
    return 1;
}

namespace {

void send_at_00(char* buf, char start, std::string_view body, int checksum)
{
    UseChecksum = checksum;
    compose_command_at(buf, start, 0, body);
    transact(buf);
}

// Sends the same command at 00 without checksum until a reply begins with "!", at most
// kProbeRestoreTries times with 20 delay units between tries.
bool repeat_until_acknowledged(char start, std::string_view body)
{
    char buf[kCommandBuffer];
    for (int attempt = 0; attempt < kProbeRestoreTries; ++attempt) {
        if (attempt > 0) delay_units(20);
        send_at_00(buf, start, body, 0);
        if (buf[0] == '!' && CommStatus == 0) return true;
    }
    return false;
}

}  // namespace

// A unit that answers at 00 is really at 00 or in its INIT* state, where it answers at 00 without
// checksum whatever its settings say. When its settings cannot tell, it is asked to switch the
// checksum on, which a base unit accepts only in INIT* state; an accepted change is undone at once.
int base_probe_init_state(int& address, int& baud, int& format, int& init)
{
    char first[kCommandBuffer];   // the first configuration reply, kept to the end
    char change[kCommandBuffer];
    BaseProbeGaveUp = 0;
    CommStatus = 0;
    int init_flag = 0;

    send_at_00(first, '$', "2", 0);
    if (first[0] != '!') {
        send_at_00(first, '$', "2", 1);
        if (!cmd::starts_with(first, '!')) return 0;
        init_flag = 0;  // it answered only with checksum: its settings hold, it is not in INIT* state
    } else {
        std::uint8_t reported = 0, fmt = 0;
        if (!hex_pair_value(first + 1, reported) || std::strlen(first) < 7 || !hex_pair_value(first + 5, fmt)) {
            CommStatus = 3;
            return 0;
        }
        if (reported != 0 || (fmt & 0x40) != 0) {
            init_flag = 1;  // answered at 00 without checksum against its own settings
        } else {
            std::string body(first + 1, 4);  // address and baud pair as reported
            if (body[3] < '3' || body[3] > 'A') body[3] = '6';
            send_at_00(change, '%', body + pair_text(fmt + 0x40), 0);
            if (change[0] == '!' && CommStatus == 0) {
                init_flag = 1;
                const std::string undo = std::string(first + 1, 4) + pair_text(fmt);
                if (!repeat_until_acknowledged('%', undo) || !repeat_until_acknowledged('$', "2")) {
                    BaseProbeGaveUp = 1;
                    CommStatus = 1;
                    return 0;
                }
            } else {
                init_flag = 0;  // refused (or, with no reply, CommStatus 1 ends the probe below)
            }
            UseChecksum = 0;
        }
    }

    if (CommStatus == 0) {
        check_reply(first, 7);
        config_pairs(first, address, baud, format);
    }
    if (CommStatus != 0) return 0;
    init = init_flag;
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
            slot_read_config(address, s, record.slot_range[s], record.slot_format[s]);
            slot_read_channel_enable(address, s, record.slot_channel_mask[s]);
        } else if (type == kCard7844) {
            for (int k = 0; k < 4; ++k)
                slot_read_output_config(address, s, k, record.ao_range[s][k], record.ao_config[s][k]);
            record.slot_channel_mask[s] = 0x0F;
            record.slot_range[s] = record.ao_range[s][0];
        }
    }
    return 1;
}
