// "Channel setting" of a base-unit input slot: which of the card's channels the unit reads.
#include <cstdio>

#include "link/base_unit_commands.hpp"
#include "link/link_state.hpp"
#include "model/keycodes.hpp"
#include "settings/base_unit/slot_answer_wait.hpp"
#include "settings/base_unit/slot_writes.hpp"
#include "setup/base_unit/slot_pages.hpp"
#include "setup/base_unit/texts.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

void draw_channel(const SlotPane& p, int i, int mask, bool current)
{
    const int x = p.x0 + 2 + 18 * (i % 2), y = p.y0 + 5 + i / 2;
    char label[8];
    std::snprintf(label, sizeof label, "Ch%1d=", i);
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(x, y, label);
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
    put_at(x + 4, y, (mask >> i) & 1 ? "Enable    " : "Disable   ");
}

// Up and Down go a row of two channels up or down, wrapping. The 7838's channel 6 sits alone on the
// last row, between channel 4 above and channel 0 below; channel 5 wraps to 1.
int row_move(std::uint8_t card, int i, bool up)
{
    switch (card) {
    case kCard7837: return up ? (i + 6) % 8 : (i + 2) % 8;
    case kCard7838:
        if (up) return i == 0 ? 6 : i == 1 ? 5 : i - 2;
        return i == 6 ? 0 : i == 5 ? 1 : i + 2;
    case kCard7833: return i == 1 ? 1 : 2 - i;
    }
    return i;
}

// Left and Right go to the other channel of the row.
int column_move(std::uint8_t card, int i)
{
    if (card == kCard7838 && i == 6) return 6;
    return (i % 2 ? i - 1 : i + 1) % card_channel_count(card);
}

}  // namespace

void slot_channel_enable_page(SetupSession& session, int slot)
{
    if (slot < 0 || slot >= kBaseSlots) return;
    const int address = session.address;
    ModuleRecord& copy = session.working;
    const std::uint8_t card = copy.slot_type[slot];
    if (!is_input_card(card)) return;
    const HelpTopic topic(HelpScreen::channel_setting);
    const int count = card_channel_count(card);
    const SlotPane p = slot_pane(slot);
    show_status_lines("<SPACE> change channel status     <UP/DOWN> select channel",
                      "<ESC> exit       <ENTER> confirm  <LEFT/RIGHT>select channel");

    int mask = copy.slot_channel_mask[slot];
    {
        ScopedTimeout wait(kSlotAnswerTimeout);
        if (std::uint8_t now = 0; slot_read_channel_enable(address, slot, now) == 1) mask = now;
    }
    int current = 0;
    for (int i = 0; i < count; ++i) draw_channel(p, i, mask, i == current);

    for (;;) {
        const KeyCode k = read_key();
        int next = current;
        if (k == ' ') {
            mask ^= 1 << current;
        } else if (k == key::Up || k == key::Down) {
            next = row_move(card, current, k == key::Up);
        } else if (k == key::Left || k == key::Right) {
            next = column_move(card, current);
        } else if (k == key::Esc) {
            return;
        } else if (k == key::Enter) {
            break;
        } else {
            continue;
        }
        draw_channel(p, current, mask, false);
        current = next;
        draw_channel(p, current, mask, true);
    }

    // The unit may have taken the mask though its answer was lost: the records follow what was sent
    // once the unit answers again.
    const int at = wire_address(copy, address);
    const SlotSend sent = send_slot_channel_enable(
        address, slot, mask, at, [] { message_box(20, 15, "Channel setting failure", kPressAnyKey); });
    if (sent == SlotSend::silent) return;
    copy.slot_channel_mask[slot] = std::uint8_t(mask);
    module_record(address).slot_channel_mask[slot] = std::uint8_t(mask);
}
