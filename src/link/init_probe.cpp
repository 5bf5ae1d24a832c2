#include "link/init_probe.hpp"

#include <cstring>
#include <string>

#include "link/command_helpers.hpp"
#include "link/transaction.hpp"

namespace {

// One command to address 00 exactly as given, with the checksum flag given; true when the reply
// starts with "!".
bool ask_00(char* buffer, char start, const std::string& body, int checksum)
{
    const ScopedChecksum flag(checksum);
    buffer[0] = '\0';
    if (!compose_command_at(buffer, start, 0, body)) return false;
    transact(buffer);
    return buffer[0] == '!' && Link.CommStatus == CommOk;
}

}  // namespace

int probe_init_at_00(const InitProbeForm& form, InitProbe& out)
{
    char first[kCommandBuffer];  // the first configuration reply, kept to the end
    char buf[kCommandBuffer];
    const int pairs = (form.reply_length - 1) / 2;
    const int format_at = form.reply_length - 2;
    int init = 0;
    int checksum = 0;
    Link.CommStatus = CommOk;

    if (ask_00(first, '$', form.read_body, 0)) {
        std::uint8_t address = 0, ff = 0;
        if (int(std::strlen(first)) < form.reply_length || !hex_pair_value(first + 1, address) ||
            !hex_pair_value(first + format_at, ff)) {
            Link.CommStatus = CommBadReply;
            return 0;
        }
        if (address != 0 || (ff & 0x40)) {
            init = 1;  // answered at 00 without checksum against its own settings
        } else {
            // Address pair and everything up to the format byte, as reported.
            const std::string middle(first + 1, std::size_t(format_at - 1));
            std::string change = middle;
            char& baud_digit = change.back();
            if (form.even_baud_digit && (baud_digit < '3' || baud_digit > 'A')) baud_digit = '6';
            if (ask_00(buf, '%', change + cmd::pair_text(ff | 0x40), 0)) {
                init = 1;
                // Put the checksum back as it was, then wait until the module answers again.
                const std::string undo = middle + cmd::pair_text(ff);
                if (repeat_until_answer(kProbeRepeat, [&] { return ask_00(buf, '%', undo, 0); }) !=
                        RepeatResult::accepted ||
                    repeat_until_answer(kProbeRepeat, [&] { return ask_00(buf, '$', form.read_body, 0); }) !=
                        RepeatResult::accepted) {
                    Link.CommStatus = CommNoReply;
                    return 0;
                }
            }
            // A refusal: really at 00. No reply at all leaves CommStatus 1 and ends the probe below.
        }
    } else {
        checksum = 1;
        if (!ask_00(first, '$', form.read_body, 1)) {
            if (Link.CommStatus == CommOk) Link.CommStatus = CommBadReply;
            return 0;
        }
        init = 0;  // it answered only with checksum: its settings hold, it is not in INIT* state
    }

    if (Link.CommStatus != CommOk) return 0;
    if (int(std::strlen(first)) != form.reply_length || first[0] != '!') {
        Link.CommStatus = CommBadReply;
        return 0;
    }
    std::uint8_t v[4] = {};
    for (int i = 0; i < pairs; ++i) {
        if (!hex_pair_value(first + 1 + 2 * i, v[i])) {
            Link.CommStatus = CommBadReply;
            return 0;
        }
    }
    out = InitProbe{v[0], pairs == 4 ? v[1] : 0, v[pairs - 2], v[pairs - 1], init, checksum};
    return 1;
}
