#include "setup/analog_input/multichannel_setup.hpp"
#include "setup/common/work_area.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "model/codecs/all.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "setup/analog_input/channel_setting.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setting_panels.hpp"
#include "setup/common/setup_helpers.hpp"

#include "setup/common/setting_fields.hpp"
#include "setup/logger/logger_setup.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kValueColumn = 22;
constexpr int kMaskTries = 100;
// With no channel enabled a pass reads nothing: it looks for a key this long instead of spinning.
constexpr platform::Nanos kIdlePassWait = 100'000'000;

// What differs between the 6837 and the 6838: its lists and its labels.
struct ChannelModel {
    int range_list, integration_list;
    const char* const* labels;
};

const char* const k6837Labels[5] = {
    "Address          : ", "Input range      : ", "Integration time : ", "Baudrate         : ", "Checksum         : "};
const char* const k6838Labels[5] = {
    "Address          :", "Input range      :", "Integration time :", "Baudrate         :", "Checksum         :"};

ChannelModel model_of(const ModuleRecord& r)
{
    if (r.model_code == model::M6837) return {pick::Range6837, pick::Integration6837, k6837Labels};
    return {pick::Range6838, pick::Integration6838, k6838Labels};
}

std::string title_of(const ModuleRecord& r)
{
    if (r.model_code == model::M6837) return "TAVO-6837 Setup Program";
    return r.has_logger ? "TAVO-6838M Setup Program" : "TAVO-6838 Setup Program";
}

void draw_information(const ModuleRecord& r, int address)
{
    const ChannelModel m = model_of(r);
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(4, 7, "Reading:");
    for (int i = 0; i < 5; ++i) put_at(4, 11 + i, m.labels[i]);
    white_on_blue();
    char text[16];
    std::snprintf(text, sizeof text, "%3d(%2Xh)", address & 0xFF, address & 0xFF);
    put_at(kValueColumn, 11, text);
    put_at(kValueColumn, 12, codec::input_range_text(r.range_code));
    put_at(kValueColumn, 13, text_at(TextList(kIntegrationTexts), r.integration_time));
    put_at(kValueColumn, 14, codec::kBaud.text_of(r.baud_code));
    put_at(kValueColumn, 15, codec::checksum_text(r.checksum));
}

void draw_labels(SetupSession& session)
{
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    put_at(3, 9, std::string(76, '\xC4').c_str());
    draw_information(module_record(session.address), session.address);
}

std::string channel_text(const ModuleRecord& copy, int result, double value, int format)
{
    switch (result) {
    case -1: return "comm error ";
    case -2: return "under limit";
    case -3: return "over limit ";
    default: break;
    }
    if (format == 2) {
        char text[16];
        std::snprintf(text, sizeof text, "%04X      ", unsigned(std::uint16_t(int(value))));
        return text;
    }
    return format_reading(copy, value);
}

// One pass over the eight channels: every label, and the value of every enabled channel.
void reading_cycle(SetupSession& session, int mask)
{
    const int address = session.address;
    const int format = module_record(address).data_format;
    cursor_off();
    bool read = false;
    for (int j = 0; j < 8; ++j) {
        const int x = 13 + 16 * (j % 4), y = 7 + j / 4;
        char label[8];
        std::snprintf(label, sizeof label, "CH%1d:", j);
        white_on_blue();
        put_at(x, y, label);
        if (!((mask >> j) & 1)) continue;
        double value = 0;
        int result = 0;
        {
            ScopedTimeout wait(5);
            result = read_channel_input(address, format, value, j);
            delay_units(10);
        }
        read = true;
        white_on_blue();
        put_at(x + 4, y, channel_text(session.working, result, value, format).c_str());
    }
    if (!read) platform::keyboard().wait_key(platform::clock().now() + kIdlePassWait);
}

// The readings need the mask: without it the program ends.
bool read_mask(int address, int& mask)
{
    RepeatPlan plan;
    plan.tries = kMaskTries;
    plan.place = ReportPlace::setup_page;
    return repeat_until_answer(plan, [&] { return read_channel_enable(address, mask) == 1; }) == RepeatResult::accepted;
}

// "Module setting": address, range, integration time, baud rate and checksum, then the write.
void edit_module_setting(SetupSession& session)
{
    session.old_address = session.new_address = session.address;
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    ModuleRecord& copy = session.working;
    const ChannelModel m = model_of(copy);
    std::array<Field, 5> fields{{
        address_setting_field(session, 11, 'H', 2, kValueColumn),
        {[&copy](bool current) {
             draw_field_value(kValueColumn, 12, current, codec::input_range_text(copy.range_code));
         },
         [&copy, m] { return pick_field_move(copy, m.range_list); }},
        {[&copy](bool current) {
             draw_field_value(kValueColumn, 13, current, text_at(TextList(kIntegrationTexts), copy.integration_time));
         },
         [&copy, m] { return pick_field_move(copy, m.integration_list); }},
        {[&copy](bool current) { draw_field_value(kValueColumn, 14, current, codec::kBaud.text_of(copy.baud_code)); },
         [&copy] { return pick_field_move(copy, pick::Baud); }},
        {[&copy](bool current) { draw_field_value(kValueColumn, 15, current, codec::checksum_text(copy.checksum)); },
         [&copy] { return pick_field_move(copy, pick::Checksum); }},
    }};
    run_field_page(fields);
    if (write_module_configuration(session) == 1) session.old_address = session.new_address;
}

}  // namespace

void multichannel_input_setup(SetupSession& session)
{
    int mask = 0;
    const ModuleRecord& r = module_record(session.address);
    SetupProgram program;
    program.title = title_of(r);
    program.firmware_version = firmware_reader(0);
    program.draw_labels = draw_labels;
    program.ready = [&mask](SetupSession& s) { return read_mask(s.address, mask); };
    program.reading_cycle = [&mask](SetupSession& s) { reading_cycle(s, mask); };
    program.help1 = "<RIGHT/LEFT> menu select       <ENTER> confirm";
    program.tabs = {
        {"Module setting", 2,
         [](SetupSession& s) {
             edit_module_setting(s);
             s.address = s.old_address;
         }},
        {"Channel setting", 30, [&mask](SetupSession& s) { edit_channel_setting(s.address, mask); }},
    };
    // A 6838M's data logger has its own program behind the third entry.
    if (r.model_code == model::M6838 && r.has_logger)
        program.tabs.push_back({"Memory setting", 50, [](SetupSession& s) { memory_setup_program(s.address); }});
    program.data_entry = [](SetupSession&) { show_data_entry_screen(); };
    run_setup_program(program, session);
}
