/*
 * Shows and changes the base unit's baud rate and checksum on row 3 of its setup screen. The two
 * fields edit the session's working copy in place; leaving them leads to a confirmation box, the
 * write command, a wait and a read-back repeated until the unit answers. Only then does the
 * working copy replace the unit's record in the module table, so a refusal or a silent unit leaves
 * the table as it was. The line is redrawn from the working copy at the end, whatever the outcome.
 */
#include "setup/base_unit/system_setting.hpp"

#include <array>
#include <cstdio>

#include "link/base_unit_commands.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "link/transaction.hpp"
#include "model/codecs/all.hpp"
#include "model/timing.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/common/pick_lists.hpp"
#include "shell/field_page.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook kConfirmBox{10,           8, 49, 12, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                              Colour::Black};
constexpr BoxLook kProcessingBox{
    10, 3, 35, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};
// In force for the one write command only; the read-back tries run under the much shorter
// kReadBackTimeout, so each unanswered try ends sooner.
constexpr int kWriteTimeout = 80;
constexpr int kReadBackTimeout = 4;
constexpr int kWriteWaitUnits = 20;

const char* baud_text(const ModuleRecord& r) { return codec::kBaud.text_of(r.baud_code); }
const char* checksum_text(const ModuleRecord& r) { return codec::checksum_text(r.checksum); }

// The cyan background is that of the labels draw_system_line puts on the same row.
void system_value(int x, bool current, const char* text)
{
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Cyan, 0);
    put_at(x, 3, text);
}

bool confirmed(int address, const ModuleRecord& r)
{
    ScreenBox box;
    open_box(box, kConfirmBox);
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(12, 10, "Address     :");
    put_at(12, 11, "Baudrate    :");
    put_at(12, 12, "Checksum    :");
    char text[16];
    // The address in decimal and hex, 10 as " 10(0a)"; the mask keeps it to three decimal and two
    // hex digits.
    std::snprintf(text, sizeof text, "%3d(%02x)", address & 0xFF, address & 0xFF);
    set_colours(Colour::White, Colour::Blue, 0);
    put_at(26, 10, text);
    put_at(26, 11, baud_text(r));
    put_at(26, 12, checksum_text(r));
    const bool yes = ask_eeprom_write(12, 17);
    close_box(box);
    return yes;
}

void write_system_setting(int address, ModuleRecord& copy)
{
    if (!confirmed(address, copy)) return;
    // The write and the read-back both go to this address, while the session's address is passed
    // on inside the command and stays the key to the module table.
    const int to = wire_address(copy, address);
    int sent = 0;
    {
        const ScopedTimeout wait(kWriteTimeout);
        // The checksum setting travels as one bit of a byte: 0x40 when it is 1, otherwise 0.
        sent = base_set_config(to, address, copy.baud_code, copy.checksum == 1 ? 0x40 : 0);
    }
    // Leaves before the wait and the read-back, with the module table untouched.
    if (sent != 1) {
        message_box(20, 15, "Configuration failure", kPressAnyKey);
        return;
    }

    ScreenBox box;
    open_processing_box(box, kProcessingBox, 12, 7, 9, "Now Configuration is processing");
    box_countdown_wait(kProcessingBox, kWriteWaitUnits);
    // Silent while it writes its EEPROM: the table believes the new setting once the unit answers.
    RepeatPlan plan;
    plan.tries = kReadBackTries;
    plan.pause_units = kReadBackPauseUnits;
    plan.fail_line1 = "Configuration failure";
    plan.fail_line2 = kPressAnyKey;
    plan.place = ReportPlace::setup_page;
    RepeatResult answered;
    {
        const ScopedTimeout wait(kReadBackTimeout);
        // The values read are dropped: an answer is enough to accept the write, and they are not
        // compared with what was sent.
        answered = repeat_until_answer(plan, [to] {
            int reported = to, baud = 0, format = 0;
            return base_read_config(reported, baud, format) == 1;
        });
    }
    close_box(box);
    if (answered != RepeatResult::accepted) return;
    message_box(20, 15, "Configuration is successful", kPressAnyKey);
    // Neither of the two calls below is handed the new values, so the record has to be replaced
    // before them.
    module_record(address) = copy;
    rebuild_module_list();
    select_module_checksum(address);
}

}  // namespace

void draw_system_line(const SetupSession& session, int current)
{
    const int address = session.address;
    const ModuleRecord& r = session.working;
    set_colours(Colour::Yellow, Colour::Cyan, 0);
    put_at(1, 3, "Address  :");
    put_at(27, 3, "Baudrate :");
    put_at(53, 3, "Checksum :");
    char text[24];
    std::snprintf(text, sizeof text, "%3d(%2Xh)   ", address & 0xFF, address & 0xFF);
    put_at(13, 3, text);
    // Columns 39 and 65 are also written by the fields of base_system_setting; moving a value
    // means changing both places.
    system_value(39, current == 0, baud_text(r));
    system_value(65, current == 1, checksum_text(r));
}

void base_system_setting(SetupSession& session)
{
    ModuleRecord& copy = session.working;
    show_status_lines("<LEFT/RIGHT> item select   <ENTER> confirm", "<ESC> exit");
    std::array<Field, 2> fields{{
        {[&copy](bool current) { system_value(39, current, baud_text(copy)); },
         [&copy] {
             // Only the baud rate can hold the cursor, on result 0; in the checksum field 0 moves
             // on just as 1 does.
             switch (pick_field_key(copy, pick::BaseBaud)) {
             case 1: return FieldMove::Next;
             case 0: return FieldMove::Stay;
             default: return FieldMove::Leave;
             }
         }},
        {[&copy](bool current) { system_value(65, current, checksum_text(copy)); },
         [&copy] { return pick_field_key(copy, pick::Checksum) < 0 ? FieldMove::Leave : FieldMove::Next; }},
    }};
    run_field_page(fields);
    write_system_setting(session.address, copy);
    // Drawn with no current item, which takes the highlight off the field the user left.
    draw_system_line(session);
}
