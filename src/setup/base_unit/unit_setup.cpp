/*
 * Describes the base unit's setup program as a set of callbacks and tabs and hands it to the setup
 * skeleton to run. The skeleton draws the body, refreshes the four slots through the reading cycle
 * and starts the tab the user picks. The module and output tabs first ask for a slot, then choose
 * the page by the card type in the working copy; a card the tab has no page for gives a reason and
 * the question comes again. The digital cards' masks are shared between the callbacks and last as
 * long as they do.
 */
#include "setup/base_unit/unit_setup.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "link/base_unit_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "platform/console.hpp"
#include "setup/base_unit/firmware_download.hpp"
#include "setup/base_unit/output_pages.hpp"
#include "setup/base_unit/panes.hpp"
#include "setup/base_unit/slot_pages.hpp"
#include "setup/base_unit/system_setting.hpp"
#include "setup/common/setup_helpers.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/pick_list.hpp"
#include "shell/refusal.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kFirmwareTimeout = 4;
// Row 25 is saved and put back from this column to column 80, so a hint has room for 51
// characters; this one ends at column 74.
constexpr int kSlotHintX = 30;
constexpr const char* kSlotHint = "Choose a slot: <ARROWS> move  <ENTER> open it";
// The order is tied to the case numbers in slot_menu.
const char* const kSlotMenu[3] = {"I/O type       ", "Alarm          ", "Channel setting"};

void draw_body(const SetupSession& session)
{
    set_colours(Colour::White, Colour::Blue, 0);
    // The tab row, in the same white on blue that base_program sets for the tabs.
    fill_rect(1, 2, 80, 2);
    draw_system_line(session);
    for (int s = 0; s < kBaseSlots; ++s) draw_slot_pane(s, session.working);
}

// The slot menu of an input card, in the corner of its pane.
void slot_menu(SetupSession& session, int s)
{
    // Offset from the pane by 9 columns and 1 row: slot 3, whose pane is at (41, 14), gets its
    // menu at (50, 15).
    PickListLook look;
    look.box = BoxLook{10 + 40 * (s % 2), 5 + 10 * (s / 2), 20,           4, Colour::Black, Colour::LightGrey,
                       Frame::Single,     Colour::Black,    Colour::Black};
    switch (run_pick_list(look, PickItems(kSlotMenu, 3), 0)) {
    case 0: slot_module_setting(session, s); break;
    case 1: slot_alarm_settings(session.address, s); break;
    case 2: slot_channel_enable_page(session, s); break;
    default: break;
    }
}

// Slots until Esc or one the tab handles: `run` says whether it took the slot.
template <typename Run>
void choose_slot_for(const ModuleRecord& copy, Run run)
{
    // A slot that `run` takes ends the loop once its page returns, so each choice of the tab opens
    // one page at most. Esc in select_slot ends it without a page.
    for (;;) {
        const int s = select_slot(copy);
        if (s < 0) return;
        if (run(s)) return;
        const std::string reason = "Nothing on this page for the card in slot " + std::to_string(s);
        // The reason is still up when the loop asks again; select_slot then shows it over its own
        // hint.
        say_refusal(reason.c_str(), 2);
    }
}

void module_setting_tab(SetupSession& session)
{
    choose_slot_for(session.working, [&session](int s) {
        const std::uint8_t type = session.working.slot_type[s];
        if (type == kCard7844) slot_module_setting(session, s);
        else if (is_input_card(type)) slot_menu(session, s);
        else return false;
        return true;
    });
}

void output_data_tab(SetupSession& session)
{
    const int address = session.address;
    choose_slot_for(session.working, [&session, address](int s) {
        // Cards such as the 7871 and 7872 fall through to false here and get the refusal, as an
        // empty slot does.
        const std::uint8_t type = session.working.slot_type[s];
        if (type == kCard7844) analog_output_page(address, s);
        else if (type == kCard7870 || type == kCard7876 || type == kCard7878 || type == kCard7879)
            digital_output_page(address, s);
        else return false;
        return true;
    });
}

}  // namespace

int select_slot(const ModuleRecord& copy)
{
    const HelpTopic topic(HelpScreen::base_unit);
    // The key help stays the menu's: say on its free part that a slot is asked for now.
    platform::Console& con = platform::console();
    refusal_hide();  // a reason up since the last slot stays in front of the hint
    // Saved after the reason is hidden; otherwise the reason would be among the cells put back at
    // the end and reappear then.
    const std::vector<platform::Cell> beneath = con.save_rect(kSlotHintX, 25, 80, 25);
    const std::uint8_t entry = con.attribute();
    set_colours(Colour::White, Colour::Blue, 1);
    put_at(kSlotHintX, 25, kSlotHint);
    con.set_attribute(entry);
    refusal_reshow();
    // The destructor puts the row back on both ways out, Enter and Esc. It only refers to
    // `beneath`, which is declared earlier and so outlives it.
    struct Restore {
        const std::vector<platform::Cell>& cells;
        ~Restore() { platform::console().restore_rect(kSlotHintX, 25, 80, 25, cells); }
    } restore{beneath};
    int s = 0;
    for (;;) {
        draw_slot_title(s, copy, true);
        const KeyCode k = read_key();
        if (k != key::Up && k != key::Down && k != key::Left && k != key::Right && k != key::Enter && k != key::Esc)
            continue;
        // The highlight comes off before the key is acted on, so it is gone both after a move and
        // after leaving.
        draw_slot_title(s, copy, false);
        if (k == key::Enter) return s;
        if (k == key::Esc) return -1;
        // The slots form a grid of two by two, so Up and Down do the same, as do Left and Right:
        // from slot 1, Up or Down gives 3 and Left or Right gives 0.
        if (k == key::Up || k == key::Down) s = s < 2 ? s + 2 : s - 2;
        else s = s % 2 == 0 ? s + 1 : s - 1;
    }
}

SetupProgram base_program(int address)
{
    // The masks of the digital cards: zero each time the menu starts.
    auto masks = std::make_shared<std::array<SlotMasks, kBaseSlots>>();
    SetupProgram program;
    program.title = "TAVO-7800 Setup Program";
    program.firmware_version = firmware_reader(kFirmwareTimeout);
    program.draw_body = draw_body;
    program.tab_row = 2;
    program.tab_text = Colour::White;
    program.tab_background = Colour::Blue;
    program.ready = [masks](SetupSession&) {
        masks->fill(SlotMasks{});
        return true;
    };
    // Holds its own copy of the shared pointer, as `ready` does: both work on one array, which
    // stays alive after base_program has returned.
    program.reading_cycle = [address, masks](SetupSession& session) {
        cursor_off();
        for (int s = 0; s < kBaseSlots; ++s) refresh_slot(address, s, session.working, (*masks)[std::size_t(s)]);
    };
    program.tabs = {
        {"System setting", 2, base_system_setting},
        {"Module setting", 19, module_setting_tab},
        {"Output data", 35, output_data_tab},
        {"Download Firmware", 48, [address](SetupSession&) { firmware_download(address); }, true},
    };
    program.data_entry = [](SetupSession&) { show_data_entry_screen(); };
    return program;
}

int base_setup_program(SetupSession& session)
{
    // The tab outlives the run: the next run opens on it.
    session.tab = Program.base_unit_tab;
    // The program is built anew for each run, with the session's address fixed in its callbacks.
    run_setup_program_keeping_tab(base_program(session.address), session);
    Program.base_unit_tab = session.tab;
    return 0;
}
