/*
 * Writes the setup working copy to a module and then brings the module table into line with it.
 * write_configuration asks the user, refuses a new address that is taken, sends one configuration
 * command, waits out the module's busy time and reads back until it answers. Table, list and
 * checksum selection change only after that answer, so an earlier return leaves them as they were.
 * What differs between families comes in through ConfigurationWriteLook. SetupWorkingCopy,
 * OldAddress and NewAddress are shared state that must be set beforehand.
 */
#include "setup/config_write.hpp"

#include <cctype>
#include <cstdio>

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/transaction.hpp"
#include "platform/console.hpp"
#include "setup/address_field.hpp"
#include "setup/setup_texts.hpp"
#include "shell/editors.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/timing.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook kConfirmBox{10, 8, 49, 12, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};
constexpr BoxLook kProcessingBox{10, 3, 35, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};
constexpr const char* kPressAnyKey = "Press any key to continue";

bool output_module(ModelCode m) { return m == model::M6841 || m == model::M6844; }

// The range text of the confirmation, by model; "" where the model has none here.
const char* confirmed_range_text(const ModuleRecord& r)
{
    // The codes of the first model have a gap that its text list does not: 0x00 to 0x06 serve as
    // they are, and 0x0E minus 7 gives 7, the next entry. Models with a block of their own
    // subtract its first code, so 0x31 is entry 1 of the output ranges.
    const int rc = r.range_code;
    switch (r.model_code) {
    case model::M6831: return text_at(TextList(k6831Ranges), rc < 0x0E ? rc : rc - 7);
    case model::M6832:
    case model::M6837: return text_at(TextList(k6832Ranges), rc - 8);
    case model::M6833: return text_at(TextList(kRtdRanges), rc - 0x20);
    case model::M6841:
    case model::M6844: return text_at(TextList(kOutputRanges), rc - 0x30);
    case model::M6836: return text_at(TextList(k6831Ranges).first(7), rc);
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

void draw_confirmation(const ModuleRecord& r)
{
    char address[16];
    std::snprintf(address, sizeof address, "%3d(%02x)", NewAddress & 0xFF, NewAddress & 0xFF);
    label(10, "Address     :");
    value(26, 10, address);
    const bool output = output_module(r.model_code);
    label(11, output ? "Output range:" : "Input range :");
    value(26, 11, confirmed_range_text(r));
    if (r.model_code == model::M6837) {
        label(12, "Integration time :");
        value(30, 12, text_at(TextList(kIntegrationTexts), r.integration_time));
    } else {
        label(12, "Data format :");
        value(26, 12, text_at(TextList(kFormatTexts), r.data_format));
    }
    // Only the output modules have a slew-rate row, so y carries the rows after it: baud rate and
    // checksum stand on 13 and 14, or on 14 and 15 below a slew rate.
    int y = 13;
    if (output) {
        label(y, "Slew rate   :");
        value(26, y, text_at(r.range_code == 0x32 ? TextList(kVoltageSlewRates) : TextList(kCurrentSlewRates), r.slew_code));
        ++y;
    }
    label(y, "Baudrate    :");
    // The text list starts at baud code 3, so code 6 shows entry 3.
    value(26, y, text_at(TextList(kBaudTexts), r.baud_code - 3));
    label(y + 1, "Checksum    :");
    value(26, y + 1, r.checksum == 1 ? "Enable" : "Disable");
}

// Yes or no to the EEPROM question; every other key rings.
bool confirmed()
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(12, 17, "Write setting to EEPROM of the module (Y/N)?");
    for (;;) {
        const int k = read_key();
        if (k == 'y' || k == 'Y') return true;
        if (k == 'n' || k == 'N') return false;
        platform::console().put_char('\a');
    }
}

}  // namespace

int configuration_wait_units(int range_code) { return range_code <= 0x14 ? 6000 : 2000; }

int configuration_format_byte(const ModuleRecord& r)
{
    // Adding works like setting bits only while the parts do not overlap: for an output module the
    // data format must stay within bits 0 and 1. Format 2 with the checksum on and slew code 5
    // gives 0x02 + 0x40 + 0x14 = 0x56.
    int format = r.data_format & 0x3F;
    if (r.checksum == 1) format += 0x40;
    if (r.integration_time == 1) format += 0x80;
    if (output_module(r.model_code)) format += (r.slew_code & 0x0F) << 2;
    return format & 0xFF;
}

void rebuild_module_list()
{
    clear_module_list();
    int count = 0;
    auto add = [&](int address) {
        // Quotient and remainder of the running count give page and slot, so the second pass goes
        // on where the first stopped, without a gap.
        ModuleListPages[std::size_t(count / kListPageSize)][std::size_t(count % kListPageSize)] = std::int16_t(address);
        ++count;
    };
    for (int a = 0; a < kModuleAddresses; ++a)
        if (module_record(a).answers_at_00 == 1) add(a);
    // Leaves out what the first pass took, so no address is listed twice.
    for (int a = 0; a < kModuleAddresses; ++a)
        if (module_record(a).present == 1 && module_record(a).answers_at_00 != 1) add(a);
    ModuleCount = count;
    // With two pages left a ListPage of 2 falls back to 1; with none it becomes 0.
    if (ListPage >= list_page_count()) ListPage = list_page_count() > 0 ? list_page_count() - 1 : 0;
}

ConfigurationWriteLook module_write_look()
{
    return ConfigurationWriteLook{.confirm_box = kConfirmBox,
                                  .draw_confirmation = draw_confirmation,
                                  .duplicate_x = 16,
                                  .duplicate_y = 15,
                                  .processing_box = kProcessingBox,
                                  .processing_text = "Now Configuration is processing",
                                  .format_byte = configuration_format_byte};
}

int write_module_configuration() { return write_configuration(module_write_look()); }

int write_configuration(const ConfigurationWriteLook& look)
{
    const ModuleRecord& copy = SetupWorkingCopy;
    ScreenBox box;
    open_box(box, look.confirm_box);
    look.draw_confirmation(copy);
    const bool yes = confirmed();
    close_box(box);
    if (!yes) return 0;

    // Two modules at one address would answer every command at once: refuse before anything is sent.
    if (NewAddress != OldAddress && module_record(NewAddress).present == 1) {
        message_box(look.duplicate_x, look.duplicate_y, "The new address ID is duplicated", kPressAnyKey);
        return 0;
    }

    // A module in its INIT* state is spoken to at 00 for the command and for the read-back alike,
    // whatever address it is being given.
    const bool at_00 = copy.answers_at_00 == 1;
    int sent = 0;
    {
        ScopedTimeout wait(80);
        sent = set_configuration(at_00 ? 0 : OldAddress, NewAddress, copy.range_code, copy.baud_code,
                                 look.format_byte(copy));
    }
    if (sent != 1) {
        message_box(20, 15, "Configuration failure", kPressAnyKey);
        return 0;
    }

    open_box(box, look.processing_box);
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(12, 7, look.processing_text);
    put_at(12, 9, "Please wait a moment.... ");
    platform::console().flush();  // the wait below does not look at the keyboard
    delay_units(configuration_wait_units(copy.range_code));

    // The module is silent while it writes its EEPROM; it must answer at its new place before the table
    // believes the new configuration.
    RepeatPlan plan;
    plan.tries = kReadBackTries;
    plan.pause_units = kReadBackPauseUnits;
    // The plan carries no failure line: the failure is reported further down, once the processing
    // box is closed.
    plan.fail_line1 = nullptr;
    RepeatResult read_back;
    {
        ScopedTimeout wait(2);
        // Only the fact of an answer counts: c is filled and dropped, and its values are not
        // compared with the copy.
        read_back = repeat_until_answer(plan, [&] {
            ModuleConfiguration c;
            return read_configuration(at_00 ? 0 : NewAddress, c) == 1;
        });
    }
    close_box(box);
    // Of the unsuccessful ends only exhausted gets a message here. In either case the table keeps
    // the old entry.
    if (read_back != RepeatResult::accepted) {
        if (read_back == RepeatResult::exhausted) report_no_answer("Configuration failure", kPressAnyKey, 20, 15);
        return 0;
    }
    message_box(20, 15, "Configuration is successful", kPressAnyKey);

    // Store first, then clear the old entry, and only if the address changed: with the same
    // address the clear would wipe the record just stored.
    module_record(NewAddress) = copy;
    if (NewAddress != OldAddress) module_record(OldAddress) = ModuleRecord{};
    // Must follow both record changes, because the list is derived from their present and
    // answers_at_00 fields.
    rebuild_module_list();
    select_module_checksum(NewAddress);
    return 1;
}
