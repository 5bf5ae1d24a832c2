#include "setup/common/config_write.hpp"

#include <cctype>
#include <cstdio>

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/transaction.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/common/setup_helpers.hpp"
#include "setup/common/setup_texts.hpp"
#include "shell/editors.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook kConfirmBox{10,           8, 49, 12, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey,
                              Colour::Black};
constexpr BoxLook kProcessingBox{
    10, 3, 35, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};

bool output_module(ModelCode m) { return m == model::M6841 || m == model::M6844; }

// The range text of the confirmation, by model; "" where the model has none here.
const char* confirmed_range_text(const ModuleRecord& r)
{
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

void draw_confirmation(const ModuleRecord& r, int new_address)
{
    char address[16];
    std::snprintf(address, sizeof address, "%3d(%02x)", new_address & 0xFF, new_address & 0xFF);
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
    int y = 13;
    if (output) {
        label(y, "Slew rate   :");
        value(26, y,
              text_at(r.range_code == 0x32 ? TextList(kVoltageSlewRates) : TextList(kCurrentSlewRates), r.slew_code));
        ++y;
    }
    label(y, "Baudrate    :");
    value(26, y, text_at(TextList(kBaudTexts), r.baud_code - 3));
    label(y + 1, "Checksum    :");
    value(26, y + 1, r.checksum == 1 ? "Enable" : "Disable");
}

}  // namespace

RepeatResult read_configuration_back(int from, const char* fail_line1, int x, int y)
{
    RepeatPlan plan;
    plan.tries = kReadBackTries;
    plan.pause_units = kReadBackPauseUnits;
    plan.fail_line1 = fail_line1;
    plan.fail_line2 = kPressAnyKey;
    plan.box_x = x;
    plan.box_y = y;
    ScopedTimeout wait(2);
    return repeat_until_answer(plan, [from] {
        ModuleConfiguration c;
        return read_configuration(from, c) == 1;
    });
}

int configuration_wait_units(int range_code) { return range_code <= 0x14 ? 6000 : 2000; }

int configuration_format_byte(const ModuleRecord& r)
{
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
        ModuleListPages[std::size_t(count / kListPageSize)][std::size_t(count % kListPageSize)] = std::int16_t(address);
        ++count;
    };
    for (int a = 0; a < kModuleAddresses; ++a)
        if (module_record(a).answers_at_00 == 1) add(a);
    for (int a = 0; a < kModuleAddresses; ++a)
        if (module_record(a).present == 1 && module_record(a).answers_at_00 != 1) add(a);
    ModuleCount = count;
    if (ListPage >= list_page_count()) ListPage = list_page_count() > 0 ? list_page_count() - 1 : 0;
}

ConfigurationSend send_configuration(int from, int to, int range, int baud, int format, int wait_units, int back_at,
                                     const char* fail_line1, const std::function<void()>& before_wait)
{
    int sent = 0;
    {
        ScopedTimeout wait(80);
        sent = set_configuration(from, to, range, baud, format);
    }
    if (sent != 1) return ConfigurationSend::refused;
    if (before_wait) before_wait();
    delay_units(wait_units);
    // The module is silent while it writes its EEPROM; it must answer at its new place before anyone
    // believes the new configuration.
    switch (read_configuration_back(back_at, fail_line1)) {
    case RepeatResult::accepted: return ConfigurationSend::accepted;
    case RepeatResult::abandoned: return ConfigurationSend::abandoned;
    default: return ConfigurationSend::silent;
    }
}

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
        message_box(write.duplicate_x, write.duplicate_y, "The new address ID is duplicated", kPressAnyKey);
        return 0;
    }

    const bool at_00 = copy.answers_at_00 == 1;
    const ConfigurationSend sent = send_configuration(
        at_00 ? 0 : old_address, new_address, copy.range_code, copy.baud_code, write.format_byte(copy),
        write.wait_units(copy.range_code), at_00 ? 0 : new_address, "Configuration failure", [&] {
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
    if (sent != ConfigurationSend::accepted || (write.send_after && !write.send_after(at_00 ? 0 : new_address, copy))) {
        close_box(box);
        return 0;
    }

    module_record(new_address) = copy;
    if (new_address != old_address) module_record(old_address) = ModuleRecord{};
    rebuild_module_list();
    select_module_checksum(new_address);
    if (write.after_read_back) {
        // Addressed through the new record, so a module in its INIT* state is still asked at 00.
        write.after_read_back(new_address, module_record(new_address));
        copy = module_record(new_address);
    }
    close_box(box);
    message_box(20, 15, "Configuration is successful", kPressAnyKey);
    return 1;
}
