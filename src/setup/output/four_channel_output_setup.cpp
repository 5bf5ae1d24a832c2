/*
 * Runs the setup screens of a module with four outputs: it draws the fixed fields, polls the
 * output values and opens one page per tab. The setting pages edit session.working, and
 * write_channel_configuration sends one channel of that copy, merges what the module reads back
 * and then stores the copy in the module table. The value display and the output page take range
 * and format from the table record instead, so they follow a change only after that store.
 * Drawing, polling and editing share the positions given by channel_place.
 */
#include "setup/output/four_channel_output_setup.hpp"
#include "setup/common/work_area.hpp"

#include <array>
#include <cstdio>

#include "link/analog_output_commands.hpp"
#include "link/code_tables.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/output_values.hpp"
#include "link/repeat.hpp"
#include "link/transaction.hpp"
#include "model/codecs/all.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "settings/output/output_channel_write.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/output_data_page.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/common/setup_helpers.hpp"

#include "setup/common/eeprom_question.hpp"
#include "setup/output/output_fields.hpp"
#include "shell/channel_choice.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr const char* kCommError = "comm error";
// Handed to both the countdown and open_box, so one change here moves the two together.
constexpr BoxLook kProcessingBox{
    10, 3, 35, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};

void draw_at(int x, int y, bool current, const char* text)
{
    if (current) white_on_red();
    else white_on_blue();
    put_at(x, y, text);
}

const char* channel_range_text(const ModuleRecord& r, int c)
{
    // Range codes count from 0x30 in this list: 0x31 gives index 1, the second text.
    return text_at(TextList(kOutputRanges), r.channel_range()[c] - 0x30);
}
const char* channel_slew_text(const ModuleRecord& r, int c)
{
    // The slew code sits in bits 2 to 5, below the checksum bit. 0x54 shifted right by two is
    // 0x15, and the mask drops the checksum bit, leaving code 5. The channel's range then decides
    // which list gives that code its text.
    const int code = (r.channel_config()[c] >> 2) & 0x0F;
    return text_at(r.channel_range()[c] == kRange0to10V ? TextList(kVoltageSlewRates) : TextList(kCurrentSlewRates),
                   code);
}

std::string address_text(int address)
{
    char text[24];
    // The mask keeps the hexadecimal part to two digits. Address 10 gives " 10(0AH)" and three
    // blanks.
    std::snprintf(text, sizeof text, "%3d(%02XH)   ", address & 0xFF, address & 0xFF);
    return text;
}

void draw_labels(SetupSession& session)
{
    const ModuleRecord& r = session.working;
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    put_at(3, 9, std::string(75, '\xC4').c_str());
    for (int c = 0; c < 4; ++c) {
        // Each channel takes three rows: 11 to 13 for channels 0 and 1, 15 to 17 for 2 and 3.
        // "Range0=" is seven characters long, exactly the distance from label_x to text_x, so a
        // longer label would be overwritten by its value.
        const ChannelPlace p = channel_place(c);
        char label[12];
        std::snprintf(label, sizeof label, "Ch%1d=", c);
        put_yellow(p.label_x, p.row, label);
        std::snprintf(label, sizeof label, "Range%1d=", c);
        put_yellow(p.label_x, p.row + 1, label);
        std::snprintf(label, sizeof label, "Slew%1d=", c);
        put_yellow(p.label_x, p.row + 2, label);
        white_on_blue();
        put_at(p.text_x, p.row + 1, channel_range_text(r, c));
        put_at(p.text_x, p.row + 2, channel_slew_text(r, c));
    }
    put_yellow(4, 7, "Address =");
    put_yellow(35, 7, "Baudrate=");
    put_yellow(4, 8, "Checksum=");
    white_on_blue();
    put_at(14, 7, address_text(session.address).c_str());
    put_at(45, 7, codec::kBaud.text_of(r.baud_code));
    put_at(14, 8, codec::checksum_text(r.checksum));
}

// The checksum is the module's, not a channel's: every channel's byte carries it in bit 6.
void carry_checksum(ModuleRecord& copy)
{
    for (int c = 0; c < 4; ++c) {
        std::uint8_t& b = copy.channel_config()[c];
        // Only bit 6 changes, so the slew code survives: with the checksum on, 0x14 becomes 0x54,
        // and with it off 0x54 goes back to 0x14.
        b = std::uint8_t(copy.checksum == 1 ? (b | kChecksumBit) : (b & ~kChecksumBit));
    }
}

// The table takes the copy: the same address, so no record is cleared.
void take_into_table(const SetupSession& session)
{
    module_record(session.new_address) = session.working;
    // The comparison protects the record stored just above: with equal addresses this assignment
    // would wipe it.
    if (session.new_address != session.old_address) module_record(session.old_address) = ModuleRecord{};
    rebuild_module_list();
    select_module_checksum(session.new_address);
}

}  // namespace

ChannelPlace channel_place(int c)
{
    // Two columns 35 apart and two bands of four rows. Channel 3 gives x = 35 and so {39, 46, 53,
    // 15}; channel 0 gives {4, 11, 18, 11}.
    const int x = (c % 2) * 35;
    return {x + 4, x + 11, x + 18, 11 + (c / 2) * 4};
}

bool show_channel_value(int address, int c, bool edit, std::string& text)
{
    const ModuleRecord& r = module_record(address);
    delay_units(30);
    bool read = false;
    {
        // The inner block ends the life of this timeout right after the read, so it covers neither
        // of the two delays.
        ScopedTimeout wait(10);
        read = read_channel_output(address, c, text) == 1;
    }
    delay_units(20);
    if (!read) text = kCommError;
    char out[48];
    if (edit) {
        if (read) std::snprintf(out, sizeof out, "%s  %s ", text.c_str(), range_unit(r.channel_range()[c]));
        else std::snprintf(out, sizeof out, "%s", text.c_str());
        white_on_red();
    } else {
        // The live value follows the data format of the record, whereas the edit branch above
        // shows the range's unit whatever the format is. The trailing blanks cover the end of a
        // longer value drawn here before.
        switch (r.data_format) {
        case kFormatPercent: std::snprintf(out, sizeof out, "%s %%     ", text.c_str()); break;
        case kFormatHex: std::snprintf(out, sizeof out, "%s HEX     ", text.c_str()); break;
        default: std::snprintf(out, sizeof out, "%s %s     ", text.c_str(), range_unit(r.channel_range()[c])); break;
        }
        white_on_blue();
    }
    put_at(channel_place(c).value_x, channel_place(c).row, out);
    return read;
}

int write_channel_configuration(SetupSession& session, int c)
{
    ModuleRecord& copy = session.working;
    // The copy is completed before anything is sent: all four configuration bytes get the checksum
    // bit, and range_code, which holds one range for the whole record, takes this channel's.
    carry_checksum(copy);
    copy.range_code = copy.channel_range()[c];
    const bool at_00 = in_init_state(copy);
    ScreenBox box;
    OutputChannelSetting back;
    bool read_back = false;
    const BoxCountdown countdown(kProcessingBox);
    // The result tells four cases apart below: refused leaves before the table is touched,
    // accepted goes on to the comparison, silent is reported, and whatever else remains returns 0
    // without a message here.
    const ChannelSend sent = send_output_channel(
        wire_address(at_00, session.old_address), session.new_address, copy, c,
        [&box] {
            open_box(box, kProcessingBox);
            set_colours(Colour::Yellow, Colour::Blue, 0);
            put_at(12, 7, "Now Configuration is processing");
            put_at(12, 9, "Please wait a moment.... ");
            platform::console().flush();  // the wait that follows does not look at the keyboard
        },
        back, read_back);
    if (sent == ChannelSend::refused) {
        message_box(20, 15, "Configuration failure", kPressAnyKey);
        return 0;
    }
    close_box(box);
    const int range = back.range, baud = back.baud, config = back.config;

    // The module acknowledged: it holds what was sent, unless its own read-back says otherwise.
    const std::uint8_t sent_config = copy.channel_config()[c];
    const int sent_range = copy.channel_range()[c];
    const int sent_baud = copy.baud_code;
    // The module's own values replace the edited ones. The checksum is taken from bit 6 of this
    // one channel's byte and then spread over the other three, so reading 0x54 for one channel
    // sets the bit in all of them.
    if (read_back) {
        copy.channel_range()[c] = std::uint8_t(range);
        copy.channel_config()[c] = std::uint8_t(config);
        copy.baud_code = std::int16_t(baud);
        copy.checksum = std::int16_t((config & kChecksumBit) ? 1 : 0);
        carry_checksum(copy);
        copy.range_code = std::int16_t(range);
    }
    // Comes before the checks on the outcome, so the table is also updated when the module went
    // silent after its acknowledgement or read back other values.
    take_into_table(session);
    if (sent != ChannelSend::accepted) {
        if (sent == ChannelSend::silent) report_no_answer(kNoAnswerLine1, kNoAnswerLine2, ReportPlace::setup_page);
        return 0;
    }
    // The mask leaves bits 0 and 1 out of the comparison. Sent 0x54 and read 0x55 count as equal;
    // read 0x14 has lost the checksum bit and counts as a failure.
    if (read_back && (range != sent_range || baud != sent_baud || (config & 0xFC) != (sent_config & 0xFC))) {
        message_box(20, 15, "Configuration failure", kPressAnyKey);
        return 0;
    }
    message_box(20, 15, "Configuration is successful", kPressAnyKey);
    return 1;
}

void edit_four_channel_module_setting(SetupSession& session)
{
    session.old_address = session.new_address = session.address;
    show_status_lines("<UP/Down> item select   <ENTER> confirm", "<ESC> exit");
    ModuleRecord& copy = session.working;
    const int shown = session.new_address;
    // The first field's handler returns Next without waiting for a key, so the address is
    // displayed but cannot be changed here. The other two edit the working copy through the
    // reference they hold.
    std::array<Field, 3> fields{{
        {[shown](bool current) { draw_at(14, 7, current, address_text(shown).c_str()); },
         [] { return FieldMove::Next; }},  // shown only
        {[&copy](bool current) { draw_at(45, 7, current, codec::kBaud.text_of(copy.baud_code)); },
         [&copy] { return field_move(pick_field_key(copy, pick::Baud)); }},
        {[&copy](bool current) { draw_at(14, 8, current, codec::checksum_text(copy.checksum)); },
         [&copy] { return field_move(pick_field_key(copy, pick::Checksum)); }},
    }};
    run_field_page(fields);
    // Baud rate and checksum travel with a channel's configuration, so channel 0 carries them,
    // along with its own range and slew rate. The call follows however the field page was left.
    if (write_channel_configuration(session, 0) == 1) session.old_address = session.new_address;
}

void edit_channel_output(SetupSession& session)
{
    const int c = select_channel(30, 3, 4);
    if (c < 0) return;
    const int a = session.address;
    OutputDriver d;
    d.format = kFormatEngineering;
    // Taken from the module table, not from the working copy, as in show_channel_value.
    d.range = module_record(a).channel_range()[c];
    d.refresh = [a, c](std::string& text) { return show_channel_value(a, c, true, text); };
    d.send = [a, c](const std::string& text) { return write_channel_output(a, c, text) == 1; };
    // A typed value is entered on the spot where refresh draws the current one.
    d.typed_x = channel_place(c).value_x;
    d.typed_y = channel_place(c).row;
    run_output_data_page(d);
}

void edit_channel_setting(SetupSession& session)
{
    // Set before the channel is chosen: the tab handler copies old_address to address even when
    // the choice is given up.
    session.old_address = session.new_address = session.address;
    const int c = select_channel(30, 3, 4);
    if (c < 0) return;
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    ModuleRecord& copy = session.working;
    const ChannelPlace p = channel_place(c);
    PickContext channel;
    channel.channel = c;
    std::array<Field, 2> fields{{
        {[&copy, p, c](bool current) { draw_at(p.text_x, p.row + 1, current, channel_range_text(copy, c)); },
         [&copy, c] {
             // The range list works on range_code alone, so the channel's range is loaded into it
             // first and stored back afterwards. When nothing is chosen, the same code simply
             // returns to its place.
             copy.range_code = copy.channel_range()[c];
             const int result = output_range_field(copy);
             copy.channel_range()[c] = std::uint8_t(copy.range_code);
             return field_move(result);
         }},
        {[&copy, p, c](bool current) { draw_at(p.text_x, p.row + 2, current, channel_slew_text(copy, c)); },
         [&copy, channel] { return field_move(slew_rate_field(copy, channel)); }},
    }};
    run_field_page(fields);
    write_channel_configuration(session, c);
}

void four_channel_output_setup(SetupSession& session)
{
    SetupProgram program;
    program.title = "TAVO-6844 Setup Program";
    program.firmware_version = firmware_reader();
    program.draw_labels = draw_labels;
    // One cycle reads all four channels in turn, each with its own delays and timeout, so silent
    // channels lengthen it.
    program.reading_cycle = [](SetupSession& s) {
        cursor_off();
        std::string text;
        for (int c = 0; c < 4; ++c) show_channel_value(s.address, c, false, text);
    };
    program.tabs = {
        {"Module setting", 2,
         [](SetupSession& s) {
             edit_four_channel_module_setting(s);
             s.address = s.old_address;
         }},
        {"Output data", 20, edit_channel_output},
        {"Channel setting", 38,
         [](SetupSession& s) {
             edit_channel_setting(s);
             s.address = s.old_address;
         }},
    };
    program.help1 = "<RIGHT/LEFT> menu select      <ENTER> confirm";
    program.data_entry = [](SetupSession&) { show_data_entry_screen(); };
    run_setup_program(program, session);
}
