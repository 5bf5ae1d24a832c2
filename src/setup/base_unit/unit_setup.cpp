#include "setup/base_unit/unit_setup.hpp"

#include <array>
#include <memory>
#include <string>

#include "link/base_unit_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "model/keycodes.hpp"
#include "platform/console.hpp"
#include "setup/base_unit/firmware_download.hpp"
#include "setup/base_unit/output_pages.hpp"
#include "setup/base_unit/panes.hpp"
#include "setup/base_unit/slot_pages.hpp"
#include "setup/base_unit/system_setting.hpp"
#include "setup/common/setup_helpers.hpp"
#include "shell/editors.hpp"
#include "shell/pick_list.hpp"
#include "shell/toolkit.hpp"

int BaseSelectedTab = 0;

namespace {

constexpr int kFirmwareTimeout = 4;
const char* const kSlotMenu[3] = {"I/O type       ", "Alarm          ", "Channel setting"};

int SelectedSlot = 0;

void draw_body(int address)
{
    set_colours(Colour::White, Colour::Blue, 0);
    fill_rect(1, 2, 80, 2);
    draw_system_line(address);
    for (int s = 0; s < kBaseSlots; ++s) draw_slot_pane(s, SetupWorkingCopy);
}

// The slot menu of an input card, in the corner of its pane.
void slot_menu(int address, int s)
{
    PickListLook look;
    look.box = BoxLook{10 + 40 * (s % 2), 5 + 10 * (s / 2), 20,           4, Colour::Black, Colour::LightGrey,
                       Frame::Single,     Colour::Black,    Colour::Black};
    switch (run_pick_list(look, PickItems(kSlotMenu, 3), 0)) {
    case 0: slot_module_setting(address, s); break;
    case 1: slot_alarm_settings(address, s); break;
    case 2: slot_channel_enable_page(address, s); break;
    default: break;
    }
}

// Slots until Esc or one the tab handles: `run` says whether it took the slot.
template <typename Run>
void choose_slot_for(Run run)
{
    for (;;) {
        const int s = select_slot();
        if (s < 0) return;
        if (run(s)) return;
        ring_bell(2);
    }
}

void module_setting_tab(int address)
{
    choose_slot_for([address](int s) {
        const std::uint8_t type = SetupWorkingCopy.slot_type[s];
        if (type == kCard7844) slot_module_setting(address, s);
        else if (is_input_card(type)) slot_menu(address, s);
        else return false;
        return true;
    });
}

void output_data_tab(int address)
{
    choose_slot_for([address](int s) {
        const std::uint8_t type = SetupWorkingCopy.slot_type[s];
        if (type == kCard7844) analog_output_page(address, s);
        else if (type == kCard7870 || type == kCard7876 || type == kCard7878 || type == kCard7879)
            digital_output_page(address, s);
        else return false;
        return true;
    });
}

}  // namespace

void reset_base_setup_state()
{
    BaseSelectedTab = 0;
    SelectedSlot = 0;
    reset_output_cache();
}

int select_slot()
{
    int s = 0;
    for (;;) {
        draw_slot_title(s, SetupWorkingCopy, true);
        const KeyCode k = read_key();
        if (k != key::Up && k != key::Down && k != key::Left && k != key::Right && k != key::Enter && k != key::Esc)
            continue;
        draw_slot_title(s, SetupWorkingCopy, false);
        if (k == key::Enter) return SelectedSlot = s;
        if (k == key::Esc) return -1;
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
    program.draw_body = [address] { draw_body(address); };
    program.tab_row = 2;
    program.tab_text = Colour::White;
    program.tab_background = Colour::Blue;
    program.ready = [masks] {
        masks->fill(SlotMasks{});
        return true;
    };
    program.reading_cycle = [address, masks] {
        cursor_off();
        for (int s = 0; s < kBaseSlots; ++s) refresh_slot(address, s, SetupWorkingCopy, (*masks)[std::size_t(s)]);
    };
    program.tabs = {
        {"System setting", 2, [address] { base_system_setting(address); }},
        {"Module setting", 19, [address] { module_setting_tab(address); }},
        {"Output data", 35, [address] { output_data_tab(address); }},
        {"Download Firmware", 48, [address] { firmware_download(address); }, true},
    };
    program.data_entry = show_data_entry_screen;
    return program;
}

int base_setup_program(int address)
{
    SelectedAddress = address;
    run_setup_program(base_program(address), BaseSelectedTab);
    return 0;
}
