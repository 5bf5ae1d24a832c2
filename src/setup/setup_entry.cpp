/*
 * Alternates between the module chooser and the setup program that fits the chosen module, until
 * the chooser gives a negative address. The program is found by looking up the module's model code
 * in a table of function pointers. Each round builds a new SetupSession, while the chooser line is
 * kept in the program state.
 */
#include "setup/setup_entry.hpp"

#include "link/link_state.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "network/module_list.hpp"
#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/analog_input/multichannel_setup.hpp"
#include "setup/analog_input/rtd_setup.hpp"
#include "setup/base_unit/unit_setup.hpp"
#include "setup/counter/counter_setup.hpp"
#include "setup/digital/digital_setup.hpp"
#include "setup/display/display_module_setup.hpp"
#include "setup/output/analog_output_setup.hpp"
#include "setup/output/four_channel_output_setup.hpp"
#include "setup/strain_gauge/strain_gauge_setup.hpp"
#include "shell/main_menu.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

// The programs are plain function pointers, so a lambda used as an entry must not capture
// anything.
struct SetupDispatch {
    ModelCode model;
    void (*program)(SetupSession& session);
};

// The models whose setup program is built; every other model returns to the chooser at once.
constexpr SetupDispatch kPrograms[] = {
    {model::M6831, analog_input_setup},
    {model::M6832, analog_input_setup},
    {model::M6833, rtd_input_setup},
    {model::M6870, digital_module_setup},
    {model::M6878, digital_module_setup},
    {model::M6872, digital_module_setup},
    {model::M6871, digital_module_setup},
    {model::M6873, digital_module_setup},
    {model::M6876, digital_module_setup},
    {model::M6834D, display_module_setup},
    {model::M6841, analog_output_setup},
    {model::M6844, four_channel_output_setup},
    {model::M6837, multichannel_input_setup},
    {model::M6838, multichannel_input_setup},
    {model::M6836, strain_gauge_setup},
    {model::M6890, counter_setup},
    {model::M7800, [](SetupSession& session) { base_setup_program(session); }},
};

constexpr int kSetupMenuEntry = 2;

}  // namespace

void dispatch_setup_program(SetupSession& session)
{
    // The model comes from the module table, not from the session's working copy.
    const ModelCode m = module_record(session.address).model_code;
    for (const SetupDispatch& d : kPrograms)
        if (d.model == m) {
            d.program(session);
            return;
        }
}

int setup_module()
{
    // A reference, so the chosen line is still there the next time this menu entry is opened.
    int& line = Program.chooser_line;
    // The checksum flag follows the module being set up, and is the menu's own again afterwards.
    ScopedChecksum keep(Link.UseChecksum);
    for (;;) {
        // A rebuilt list may have fewer lines than the last choice was made on.
        const int on_page = Program.module_count - Program.list_page * kListPageSize;
        if (line >= on_page) line = on_page > 0 ? on_page - 1 : 0;
        const int address = choose_module(line);
        if (address < 0) return -1;
        select_module_checksum(address);
        SetupSession session(address);
        dispatch_setup_program(session);
        // The setup program has drawn over the screen, so its parts are drawn again, background
        // first.
        draw_main_screen();
        draw_list_headings();
        draw_list_page(Program.list_page);
        draw_menu_bar(kSetupMenuEntry);
    }
}
