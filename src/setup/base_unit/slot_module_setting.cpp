// "I/O type" of a base-unit slot: the items of the card's pane, then the write of what changed.
#include <cstdio>
#include <vector>

#include "link/base_unit_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "model/codecs/all.hpp"
#include "model/timing.hpp"
#include "settings/base_unit/slot_writes.hpp"
#include "setup/base_unit/slot_pages.hpp"
#include "setup/base_unit/texts.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/common/pick_lists.hpp"

#include "shell/channel_choice.hpp"
#include "shell/field_page.hpp"
#include "shell/help.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

// Starts at column 10, row 8, so the texts draw_confirmation writes from column 11, row 9 sit just
// inside the frame.
constexpr BoxLook kConfirmBox{10,           8, 50, 12, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                              Colour::Black};
constexpr BoxLook kProcessingBox{
    10, 3, 35, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};

void show_item_help() { show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit"); }

// The highlight changes the background and keeps text_colour, so the data format stays yellow
// under the cursor too.
void value_at(int x, int y, const char* text, bool current, Colour text_colour = Colour::White)
{
    if (current) set_colours(text_colour, Colour::Red, 1);
    else set_colours(text_colour, Colour::Blue, 0);
    put_at(x, y, text);
}

const char* input_range_text(const ModuleRecord& r, int s) { return slot_range_name(r.slot_type[s], r.slot_range[s]); }
// One format byte carries two settings: bits 0-1 the data format, bit 7 the integration time. 0x82
// gives format code 2 here and entry 1 of kIntegrationTexts below.
const char* format_text(const ModuleRecord& r, int s) { return codec::kFormat.text_of(r.slot_format[s] & 3); }
const char* integration_text(const ModuleRecord& r, int s)
{
    return text_at(TextList(kIntegrationTexts), r.slot_format[s] >> 7);
}
const char* output_range_text(const ModuleRecord& r, int s, int c) { return output_range_name(r.ao_range[s][c]); }
// The slew rate is in bits 2-5 of the channel's config byte, and its name depends on the range as
// well: 0x14 gives entry 5 of the list slew_rate_list picks for that range.
const char* slew_text(const ModuleRecord& r, int s, int c)
{
    return text_at(slew_rate_list(r.ao_range[s][c]), (r.ao_config[s][c] >> 2) & 0x0F);
}

// Range, data format and integration time on the pane's rows 1-3. Only the 7833 has a choice of
// format; on the other cards the cursor passes over it in the direction it was going.
void run_input_items(ModuleRecord& r, int slot)
{
    const SlotPane p = slot_pane(slot);
    const int x = p.x0 + 19;
    const PickContext context{.slot = slot};
    // Holds the move that brought the cursor to the format row. That row hands it on when the card
    // has no choice there, so Next from the range carries on to the integration time and a move
    // back from there carries on to the range.
    FieldMove last = FieldMove::Next;
    auto pick = [&](int kind) {
        show_item_help();
        last = pick_field_move(r, kind, context);
        return last;
    };
    // The lambdas refer to this call's locals, pick and last among them, so the fields must not be
    // kept beyond run_field_page.
    std::vector<Field> fields{
        {[&](bool on) { value_at(x, p.y0 + 1, input_range_text(r, slot), on); }, [&] { return pick(pick::SlotRange); }},
        {[&](bool on) { value_at(x, p.y0 + 2, format_text(r, slot), on, Colour::Yellow); },
         [&] { return r.slot_type[slot] == kCard7833 ? pick(pick::SlotFormat) : last; }},
        {[&](bool on) { value_at(x, p.y0 + 3, integration_text(r, slot), on); },
         [&] { return pick(pick::SlotIntegration); }},
    };
    run_field_page(fields);
}

// One output channel's range and slew rate; a new range renames the slew rates beside it.
void run_output_items(ModuleRecord& r, int slot, int channel)
{
    const SlotPane p = slot_pane(slot);
    // Each channel takes two rows, range then slew rate: in a pane with y0 = 14, channel 3 has its
    // range on row 21 and its slew rate on row 22.
    const int range_y = p.y0 + 2 * channel + 1;
    const PickContext context{.slot = slot, .channel = channel};
    auto pick = [&](int kind) {
        show_item_help();
        return pick_field_move(r, kind, context);
    };
    std::vector<Field> fields{
        {[&](bool on) {
             value_at(p.x0 + 10, range_y, output_range_text(r, slot, channel), on);
             // slew_text looks the code up in the current range's list; without this redraw the
             // old name would stay until the cursor moved there.
             value_at(p.x0 + 10, range_y + 1, slew_text(r, slot, channel), false);
         },
         [&] { return pick(pick::SlotRange); }},
        {[&](bool on) { value_at(p.x0 + 10, range_y + 1, slew_text(r, slot, channel), on); },
         [&] { return pick(pick::SlewRate); }},
    };
    run_field_page(fields);
}

void label_at(int x, int y, const char* text)
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(x, y, text);
}

// Reads the record, not the screen, so the user confirms the very values write_slot_setting sends.
// An output card shows the one channel being set, an input card its three slot-wide settings.
void draw_confirmation(const ModuleRecord& r, int s, int channel)
{
    if (r.slot_type[s] == kCard7844) {
        char title[32];
        std::snprintf(title, sizeof title, "Channel %d setting", channel);
        label_at(11, 9, title);
        label_at(11, 10, "Range:");
        label_at(11, 11, "Slewrate:");
        value_at(20, 10, output_range_text(r, s, channel), false);
        value_at(20, 11, slew_text(r, s, channel), false);
        return;
    }
    label_at(11, 9, "Input range     :");
    label_at(11, 10, "Data format     :");
    label_at(11, 11, "Integration time:");
    value_at(29, 9, input_range_text(r, s), false);
    value_at(29, 10, format_text(r, s), false);
    value_at(29, 11, integration_text(r, s), false);
}

// Asks, sends, then updates the module table; each way out before that last step leaves the table
// as it was. The working copy keeps its edits even when the user says no.
void write_slot_setting(int address, ModuleRecord& copy, int s, int channel)
{
    const bool output = copy.slot_type[s] == kCard7844;
    // One ScreenBox serves both boxes in turn, so the confirmation has to be closed before the
    // processing box is opened in it.
    ScreenBox box;
    open_box(box, kConfirmBox);
    draw_confirmation(copy, s, channel);
    const bool yes = ask_eeprom_write(12, 17);
    close_box(box);
    if (!yes) return;

    const BoxCountdown countdown(kProcessingBox);
    // An output card sends the range and config bytes of one channel, an input card the range and
    // format bytes of the slot. The callback leaves it to send_slot_setting when the processing
    // box opens.
    const SlotSend sent = send_slot_setting(
        address, s, channel, output, output ? copy.ao_range[s][channel] : copy.slot_range[s],
        output ? copy.ao_config[s][channel] : copy.slot_format[s], "Configuration failure",
        [&box] { open_processing_box(box, kProcessingBox, 12, 7, 9, "Now Configuration is processing"); });
    if (sent == SlotSend::refused) {
        message_box(20, 15, "Configuration failure", kPressAnyKey);
        return;
    }
    close_box(box);
    // The table believes the new setting only once the unit answers again after storing it.
    if (sent != SlotSend::accepted) return;
    // The search keeps channel 0's range as the output card's slot range; so does the table here.
    if (output && channel == 0) copy.slot_range[s] = copy.ao_range[s][0];
    // Replaces the whole record, not just the bytes of this slot.
    module_record(address) = copy;
    message_box(20, 15, "Configuration is successful", kPressAnyKey);
}

}  // namespace

// Edits the session's working copy in place through the card's item page, then asks for
// confirmation however that page was left. A slot out of range, or a card that is neither a 7844
// nor an input card, ends here with nothing changed.
void slot_module_setting(SetupSession& session, int slot)
{
    if (slot < 0 || slot >= kBaseSlots) return;
    const HelpTopic topic(HelpScreen::module_setting);
    ModuleRecord& copy = session.working;
    const std::uint8_t card = copy.slot_type[slot];
    // Stays 0 for an input card, for which write_slot_setting never uses it as an index.
    int channel = 0;
    show_item_help();
    if (card == kCard7844) {
        const SlotPane p = slot_pane(slot);
        // A negative result means no channel was chosen: returning here skips the confirmation and
        // keeps the value out of the ao_range and ao_config indexes.
        channel = select_channel(p.x0 + 10, p.y0 + 4, 4);
        if (channel < 0) return;
        run_output_items(copy, slot, channel);
    } else if (is_input_card(card)) {
        run_input_items(copy, slot);
    } else {
        return;
    }
    write_slot_setting(session.address, copy, slot, channel);
}
