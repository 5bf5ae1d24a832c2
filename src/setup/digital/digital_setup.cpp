/*
 * Builds and runs the setup program of a digital module from its DigitalMember. The callbacks
 * share one DigitalData: the reading cycle fills it, and the output page switches bits of it. A
 * model code without a member returns before anything is drawn.
 */
#include "setup/digital/digital_setup.hpp"

#include <string>

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/setup_helpers.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

void digital_module_setup(SetupSession& session)
{
    const ModuleRecord& record = module_record(session.address);
    const DigitalMember* member = find_digital_member(record.model_code);
    if (!member) return;
    // The callbacks capture this local by reference, so the program must not outlive the function;
    // it is run below, before the return.
    DigitalData data;
    SetupProgram program;
    program.title = member->title ? member->title : std::string("TAVO-") + record.name + " Setup Program";
    program.firmware_version = firmware_reader();
    program.draw_labels = [member](SetupSession& s) {
        set_colours(Colour::Yellow, Colour::Blue, 0);
        for (const ScreenLabel& l : member->labels) put_at(l.x, l.y, l.text);
        set_colours(Colour::LightGrey, Colour::Blue, 0);
        put_at(3, 9, std::string(76, '\xC4').c_str());
        show_digital_setting_panel(s.address);
    };
    program.reading_cycle = [member, &data](SetupSession& s) {
        read_digital_data(s.address, *member, data, member->reading_timeout, member->show);
    };
    program.tabs = {{"Module setting", 2, [](SetupSession& s) {
                         edit_digital_module_setting(s);
                         // After a write old_address holds the new address, otherwise the previous
                         // one, so the panel and later readings use the address in force.
                         s.address = s.old_address;
                         show_digital_setting_panel(s.address);
                     }}};
    // A count of 0 leaves the program with the setting tab alone.
    if (member->outputs.count > 0)
        program.tabs.push_back({"Output data", 20, [member, &data](SetupSession& s) {
                                    edit_digital_output_page(s.address, *member, data);
                                }});
    program.help1 = "<RIGHT/LEFT> menu select      <ENTER> confirm";
    program.data_entry = [](SetupSession&) { show_data_entry_screen(); };
    run_setup_program(program, session);
}
