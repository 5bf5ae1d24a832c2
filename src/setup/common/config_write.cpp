/*
 * Confirms a configuration with the user, sends it to the module and brings the module table into
 * line. write_module_configuration fills in the usual box and lines and leaves the work to
 * write_configuration, which takes a model's own pieces through ConfigurationWrite. The question,
 * the duplicate check, the send and send_after follow in that order, and a no or a failure at one
 * of them keeps the later ones from running. The table is touched only once the module has
 * acknowledged the command. One ScreenBox holds first the confirmation, then the wait box.
 */
#include "setup/common/config_write.hpp"

#include <cctype>
#include <cstdio>

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/transaction.hpp"
#include "model/codecs/all.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/common/setup_helpers.hpp"
#include "shell/editors.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook kConfirmBox{10,           8, 49, 12, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                              Colour::Black};
// countdown_place turns these numbers into column 12, row 11, two rows below the "Please wait"
// line on row 9.
constexpr BoxLook kProcessingBox{
    10, 3, 35, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};

// The range text of the confirmation, by model; "" where the model has none here.
const char* confirmed_range_text(const ModuleRecord& r)
{
    const int rc = r.range_code;
    switch (r.model_code) {
    case model::M6831: return codec::range_6831_panel_text(rc);
    case model::M6832:
    case model::M6837: return codec::kRange6832.text_of(rc);
    case model::M6833: return codec::kRangeRtd.text_of(rc);
    case model::M6841:
    case model::M6844: return codec::kOutputRange.text_of(rc);
    case model::M6836: return codec::kRange6836Display.text_of(rc);
    default: return "";
    }
}

void label(int y, const char* text)
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(12, y, text);
}

void value(int x, int y, const char* text)
{
    set_colours(Colour::White, Colour::Blue, 0);
    put_at(x, y, text);
}

void draw_confirmation(const ModuleRecord& r, int new_address)
{
    char address[16];
    // A new address of 10 reads " 10(0a)".
    std::snprintf(address, sizeof address, "%3d(%02x)", new_address & 0xFF, new_address & 0xFF);
    label(10, "Address     :");
    value(26, 10, address);
    const bool output = output_module(r.model_code);
    label(11, output ? "Output range:" : "Input range :");
    value(26, 11, confirmed_range_text(r));
    if (r.model_code == model::M6837) {
        label(12, "Integration time :");
        // This label is 18 wide from column 12, so a value at column 26 would overwrite its end.
        value(30, 12, codec::kIntegration.text_of(r.integration_time));
    } else {
        label(12, "Data format :");
        value(26, 12, codec::kFormat.text_of(r.data_format));
    }
    // Output modules use row 13 for the slew rate, which moves baud rate and checksum from 13 and
    // 14 to 14 and 15; both layouts stay above the question on row 17.
    int y = 13;
    if (output) {
        label(y, "Slew rate   :");
        value(26, y, text_at(codec::slew_texts(r.range_code), r.slew_code));
        ++y;
    }
    label(y, "Baudrate    :");
    value(26, y, codec::kBaud.text_of(r.baud_code));
    label(y + 1, "Checksum    :");
    value(26, y + 1, codec::checksum_confirmation_text(r.checksum));
}

}  // namespace

int write_module_configuration(SetupSession& session)
{
    ConfigurationWrite write;
    write.confirm_box = kConfirmBox;
    write.draw_confirmation = draw_confirmation;
    return write_configuration(session, write);
}

int write_configuration(SetupSession& session, const ConfigurationWrite& write)
{
    ModuleRecord& copy = session.working;
    const int old_address = session.old_address, new_address = session.new_address;
    ScreenBox box;
    open_box(box, write.confirm_box);
    if (write.draw_confirmation) write.draw_confirmation(copy, new_address);
    const bool yes = ask_eeprom_write(12, 17);
    close_box(box);
    if (!yes) return 0;

    // Two modules at one address would answer every command at once: refuse before anything is sent.
    if (new_address != old_address && module_record(new_address).present == 1) {
        // A module that keeps its address would find its own record here, hence the comparison of
        // the two addresses first.
        message_box(write.duplicate_x, write.duplicate_y, "The new address ID is duplicated", kPressAnyKey);
        return 0;
    }

    const bool at_00 = in_init_state(copy);
    // Lives to the end of the function, so busy waits during the send and in the model's own steps
    // count down too. It takes the same look as the box opened below, or the bar would miss that
    // box's free row.
    const BoxCountdown countdown(write.wait_box ? *write.wait_box : kProcessingBox);
    const ConfigurationSend sent = send_configuration(
        wire_address(at_00, old_address), new_address, copy.range_code, copy.baud_code, write.format_byte(copy),
        write.wait_units(copy.range_code), wire_address(at_00, new_address), kWrittenNotReadBack, [&] {
            open_box(box, write.wait_box ? *write.wait_box : kProcessingBox);
            set_colours(Colour::Yellow, Colour::Blue, 0);
            put_at(12, 7, write.wait_text);
            put_at(12, 9, "Please wait a moment.... ");
            platform::console().flush();  // the wait below does not look at the keyboard
        });
    if (sent == ConfigurationSend::refused) {
        message_box(20, 15, "Configuration failure", kPressAnyKey);
        return 0;
    }
    // The mark is set in the copy first so that the table's record carries it. The list is rebuilt
    // after both records have changed, or it would still show the module at its old address.
    const auto take_copy = [&](bool confirmed) {
        copy.configuration_unconfirmed = confirmed ? 0 : 1;
        module_record(new_address) = copy;
        if (new_address != old_address) module_record(old_address) = ModuleRecord{};
        rebuild_module_list();
        select_module_checksum(new_address);
    };
    if (sent != ConfigurationSend::accepted) {
        // Acknowledged, then silent past the bound (told above) or until Esc: the module most likely
        // holds what it was sent, so the table takes that, marked for the list to read it again, and
        // the pages follow the module to its new address.
        close_box(box);
        take_copy(false);
        session.old_address = new_address;
        return 0;
    }
    if (write.send_after && !write.send_after(wire_address(at_00, new_address), copy)) {
        close_box(box);
        return 0;
    }

    take_copy(true);
    if (write.after_read_back) {
        // Addressed through the new record, so a module in its INIT* state is still asked at 00.
        write.after_read_back(new_address, module_record(new_address));
        // after_read_back filled the table's record, so the session's copy is refreshed from it.
        copy = module_record(new_address);
    }
    close_box(box);
    message_box(20, 15, "Configuration is successful", kPressAnyKey);
    return 1;
}
