/*
 * Shows, edits and writes the settings of a digital module. The panel draws from the module
 * table's record; the page edits the session through a short run of fields. The write fills in a
 * ConfigurationWrite and hands it to the shared write_configuration, with callbacks for the
 * confirmation text and the format byte. The page sets the session's old and new address before
 * its fields run, and moves the old one to the new only when the write returns 1.
 */
#include <array>
#include <cstdio>

#include "model/codecs/all.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/setting_fields.hpp"
#include "setup/common/work_area.hpp"

#include "setup/digital/digital_setting.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook kConfirmBox{10,           8, 50, 12, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                              Colour::Black};
constexpr BoxLook kWaitBox{10,           3, 35, 10, Colour::Yellow, Colour::Blue, Frame::Double, Colour::LightGrey,
                           Colour::Black};

void draw_confirmation(const ModuleRecord& r, int new_address)
{
    char address[16];
    // The mask keeps the address to one byte, so address 10 is drawn as " 10(0AH)" and the buffer
    // has room to spare.
    std::snprintf(address, sizeof address, "%3d(%02XH)", new_address & 0xFF, new_address & 0xFF);
    put_yellow(12, 10, "Address   :");
    put_yellow(12, 11, "Baudrate  :");
    put_yellow(12, 12, "Checksum  :");
    put_white(24, 10, address);
    put_white(24, 11, codec::kBaud.text_of(r.baud_code));
    put_white(24, 12, codec::checksum_confirmation_text(r.checksum));
}

// A digital module's format code is 0 here; the module keeps its sub-type bits itself.
int format_byte(const ModuleRecord& r) { return (r.data_format + (r.checksum == 1 ? 0x40 : 0)) & 0xFF; }

}  // namespace

void show_digital_setting_panel(int address)
{
    const ModuleRecord& r = module_record(address);
    put_yellow(4, 11, "Address     : ");
    put_yellow(4, 12, "Baudrate    : ");
    put_yellow(4, 13, "Checksum    : ");
    char text[16];
    // The hex part is padded with a blank here, so address 10 shows as " 10( Ah)".
    std::snprintf(text, sizeof text, "%3d(%2Xh)", address & 0xFF, address & 0xFF);
    put_white(kSettingColumn, 11, text);
    put_white(kSettingColumn, 12, codec::kBaud.text_of(r.baud_code));
    put_white(kSettingColumn, 13, codec::checksum_text(r.checksum));
}

int write_digital_configuration(SetupSession& session)
{
    ConfigurationWrite write;
    write.confirm_box = kConfirmBox;
    write.draw_confirmation = draw_confirmation;
    write.duplicate_x = 20;
    write.format_byte = format_byte;
    // The write gets a pointer, so the box must outlive the call; kWaitBox is a namespace constant
    // and does.
    write.wait_box = &kWaitBox;
    write.wait_text = "Now Configure is processing";
    return write_configuration(session, write);
}

void edit_digital_module_setting(SetupSession& session)
{
    session.old_address = session.new_address = session.address;
    show_status_lines("<UP/DOWN> item select      <ENTER> confirm", "<ESC> exit");
    std::array<Field, 3> fields{{
        address_setting_field(session, 11, 'H', 3),
        baud_setting_field(session, 12),
        checksum_setting_field(session, 13),
    }};
    run_field_page(fields);
    // Any result but 1 leaves old_address alone, and the tab in digital_module_setup then returns
    // the session to it.
    if (write_digital_configuration(session) == 1) session.old_address = session.new_address;
}
