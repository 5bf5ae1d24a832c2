/*
 * Runs the full-screen menu of one logger module and the pages behind it. Program.logger_config is
 * the state they share: the menu fills it from the module before it waits for keys, the
 * configuration page edits it in place, and the alarm and transfer pages take the storage mode
 * from it. Settings follow one path: read from the module, edit, ask the EEPROM question, store
 * behind a processing box, report the result. After each page the screen is redrawn and the
 * configuration is read again.
 */
#include "setup/logger/logger_setup.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "link/link_state.hpp"
#include "link/logger_commands.hpp"
#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "settings/logger/logger_store.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/logger/logger_transfer.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/pick_list.hpp"
#include "shell/refusal.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

// The index of an entry is also the index into kMenuColumns, the value of Program.logger_menu and
// the case in memory_setup_program. A new or moved entry has to change all of these, and the
// modulo 4 of the Left/Right step too.
constexpr const char* kMenu[4] = {"Configuration setting", "Alarm setting", "Operation setting", "Data Reading"};
constexpr int kMenuColumns[4] = {2, 25, 42, 63};
// Indexed by the run state, which is also the value sent to the module. The blank after STOP makes
// both texts five wide, so either one covers the other when redrawn.
constexpr const char* kRunStates[2] = {"STOP ", "START"};
constexpr BoxLook kProcessingBox{
    10, 3, 35, 10, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black};

// The pick lists here pass a height of one more than their item count: 3 for two items, 4 for
// three.
constexpr BoxLook list_box(int left, int top, int width, int height)
{
    return BoxLook{left,          top,           width,        height, Colour::Black, Colour::LightGrey,
                   Frame::Single, Colour::Black, Colour::Black};
}

// %e pads the day with a blank, so in the C locale the text keeps 24 characters, as in "Thu Jan  1
// 00:00:00 1970", and each redraw covers the one before.
std::string now_text()
{
    const std::time_t t = std::time(nullptr);
    char text[32] = "";
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", std::localtime(&t));
    return text;
}

// The start text fills columns 10 to 39 and the "Stop" label begins at 40, so both texts must stay
// 30 wide: longer would run into the label, shorter would leave old characters behind. Colours and
// cursor are changed here, so a caller sets its own colours before it draws again.
void show_clock()
{
    cursor_off();
    set_colours(Colour::White, Colour::Cyan, 0);
    put_at(10, 22, now_text().c_str());
    put_at(10, 23, Program.logger_start_text.c_str());
    put_at(50, 23, Program.logger_stop_text.c_str());
}

KeyCode key_with_clock()
{
    // Polls instead of blocking so that the clock keeps moving; the key is taken from the queue
    // only after the loop.
    while (!key_pressed()) {
        show_clock();
        delay_units(100);
    }
    return take_key();
}

void draw_screen()
{
    set_colours(Colour::Yellow, Colour::Cyan, 0);
    fill_rect(1, 1, 80, 25);
    put_at(25, 1, "TAVO-6838 Memory Setup Program");
    set_colours(Colour::Brown, Colour::Cyan, 0);
    // 0xC4 is the horizontal line of the PC character set (code page 437).
    const std::string rule(80, '\xC4');
    put_at(1, 2, rule.c_str());
    put_at(1, 4, rule.c_str());
    put_at(1, 22, "Current:");
    put_at(1, 23, "Start  :");
    put_at(40, 23, "Stop   :");
    set_colours(Colour::White, Colour::Blue, 0);
    fill_rect(2, 6, 79, 21);
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    draw_frame(2, 6, 79, 21, Frame::Double);
}

void draw_menu_item(int i, bool current)
{
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Cyan, 0);
    put_at(kMenuColumns[i], 3, kMenu[i]);
}

void result_box(bool ok)
{
    message_box(20, 15, ok ? "Configuration is successful" : "Configuration failure", kPressAnyKey);
}

// Where a page shows the stored setting's wait; closed by the page.
std::function<void()> processing_box(ScreenBox& box)
{
    // The function keeps a reference to the box, so the box must outlive it. The pages hold the
    // box in their own frame and close it after the store call has returned.
    return [&box] { open_processing_box(box, kProcessingBox, 12, 7, 9, "Now Configuration is processing"); };
}

void configuration_setting(int address);
void alarm_setting(int address);
void operation_setting(int address);

}  // namespace

int memory_setup_program(int address)
{
    const HelpTopic topic(HelpScreen::logger_memory);
    // Thirty blanks stand for "no start or stop seen in this session" and give show_clock its full
    // width to draw.
    Program.logger_start_text.assign(30, ' ');
    Program.logger_stop_text.assign(30, ' ');
    for (;;) {
        draw_screen();
        for (int i = 0; i < 4; ++i) draw_menu_item(i, false);
        show_status_lines("<RIGHT/LEFT> menu select       <ENTER> confirm", "<ESC> exit");
        {
            // The inner braces end the ScopedTimeout with the read, so it does not reach into the
            // key loop or the pages.
            ScopedTimeout wait(80);
            logger_read_config(address, Program.logger_config);
        }
        draw_menu_item(Program.logger_menu, true);
        for (;;) {
            const KeyCode k = key_with_clock();
            if (k == key::Esc) return 0;
            if (k == key::Left || k == key::Right) {
                draw_menu_item(Program.logger_menu, false);
                // Adding 3 modulo 4 is one step left without going negative: from 0 it gives 3,
                // from 3 it gives 2.
                Program.logger_menu = (Program.logger_menu + (k == key::Right ? 1 : 3)) % 4;
                draw_menu_item(Program.logger_menu, true);
            } else if (k == key::Enter) {
                switch (Program.logger_menu) {
                case 0: configuration_setting(address); break;
                case 1: alarm_setting(address); break;
                case 2: operation_setting(address); break;
                default: logger_viewer(); break;
                }
                // Leaves the key loop, not the program: the outer loop then redraws the screen the
                // page has written over and reads the configuration again.
                break;
            }
        }
    }
}

namespace {

// Draws only the characters of the text, so callers pad it to the widest value the place can hold.
void value(int x, int y, const char* text, bool current)
{
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(Colour::White, Colour::Blue, 0);
    put_at(x, y, text);
}

constexpr const char* kStandalone[2] = {"No ", "Yes"};
constexpr const char* kStorage[3] = {"Standard mode", "Event mode   ", "Mixed mode   "};
constexpr const char* kRecordModes[2] = {"Normal", "Cycle "};

// Item -1 highlights nothing, and so does channel cursor -1. The mask is a parameter of its own
// because the channel editor shows changes that are not yet in Program.logger_config.
void draw_configuration(int current, int channel_cursor, int mask)
{
    char text[32];
    std::snprintf(text, sizeof text, "%5u sec    ", unsigned(Program.logger_config.interval));
    value(26, 11, text, current == 0);
    // The & 1 here and the % 3 below bring a larger code from the module back into the tables.
    value(23, 12, kStandalone[Program.logger_config.standalone & 1], current == 1);
    value(23, 13, kStorage[Program.logger_config.storage_mode % 3], current == 2);
    // The leftmost column is bit 7, under the label Ch7. A mask of 0x81 shows E in the first and
    // last columns and D between them.
    for (int i = 0; i < 8; ++i)
        value(26 + 7 * i, 14, (mask >> (7 - i)) & 1 ? "E" : "D", current == 3 && channel_cursor == i);
    value(23, 15, kRecordModes[Program.logger_config.record_mode & 1], current == 4);
}

// A list item: Enter opens the list (then next), Right/Down next, Up/Left previous, Esc ends.
int list_item(const BoxLook& box, PickItems items, int& setting)
{
    show_status_lines("<UP/DOWN> item select   <ENTER> next pop_menu", "<ESC> exit");
    for (;;) {
        const KeyCode k = read_key();
        if (k == key::Enter) {
            PickListLook look;
            look.box = box;
            const int chosen = run_pick_list(look, items, setting);
            // A negative result means that nothing was chosen: the setting stays, and the page
            // still moves on to the next item.
            if (chosen >= 0) setting = chosen;
            return 1;
        }
        if (k == key::Right || k == key::Down) return 1;
        if (k == key::Up || k == key::Left) return 0;
        if (k == key::Esc) return -1;
    }
}

void draw_configuration_labels()
{
    set_colours(Colour::Green, Colour::Blue, 0);
    put_at(10, 9, "Memory configuration settings :");
    const char* labels[5] = {
        "Sampling interval :", "Standalone mode  :", "Data storage mode:", "Channel setting  :", "Record mode      :"};
    set_colours(Colour::Yellow, Colour::Blue, 0);
    for (int i = 0; i < 5; ++i) put_at(4, 11 + i, labels[i]);
    // Labels run from Ch7 down to Ch0, in the bit order that draw_configuration and
    // edit_channel_mask use.
    for (int i = 0; i < 8; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "Ch%1d:", 7 - i);
        put_at(22 + 7 * i, 14, text);
    }
}

// The items of the configuration page by number (0 interval .. 4 record mode); each editor gives
// the item to go to next, -1 to leave the page.
int edit_interval()
{
    show_status_lines("<0..9> input value   <ENTER> confirm", "<ESC> exit");
    char text[16];
    std::snprintf(text, sizeof text, "%u", unsigned(Program.logger_config.interval));
    int r;
    // Until the interval is one of 2 to 65535 seconds or Esc keeps the old one.
    for (;;) {
        set_colours(Colour::White, Colour::Red, 1);
        r = edit_number_text(text, 26, 11, 6);
        if (r < 0) break;
        // atol gives 0 for text without a number, so the lower bound refuses that as well. The
        // range test must come before the cast, which would turn 65537 into 1.
        const long typed = std::atol(text);
        if (typed >= 2 && typed <= 65535) {
            Program.logger_config.interval = std::uint16_t(typed);
            break;
        }
        message_box(20, 15, "Inputed value is wrong,", kPressAnyKey);
        say_refusal(range_reason(2, 65535, 0, "sec").c_str());
    }
    // A result of 0 steps back, which from the first item wraps to item 4; a positive one goes on
    // to item 1.
    return r < 0 ? -1 : r == 0 ? 4 : 1;
}

// Works on a copy of the mask that only Enter puts into the configuration. Up, Down and Esc drop
// the changes, and Esc goes on to item 4 instead of leaving the page.
int edit_channel_mask()
{
    show_status_lines("<LEFT/RIGHT> item select     <ENTER> confirm   ", "<SPACE> change state <ESC> exit");
    int mask = Program.logger_config.channel_mask, cursor = 0;
    for (;;) {
        draw_configuration(3, cursor, mask);
        const KeyCode k = read_key();
        if (k == key::Left) cursor = (cursor + 7) % 8;
        else if (k == key::Right) cursor = (cursor + 1) % 8;
        else if (k == key::Space) {
            // Column 0 toggles bit 7: from mask 0, Space on the leftmost column gives 0x80. The
            // cursor then moves right, so repeated Space runs through the channels.
            mask ^= 1 << (7 - cursor);
            cursor = (cursor + 1) % 8;
        } else if (k == key::Enter) {
            Program.logger_config.channel_mask = std::uint8_t(mask);
            return 4;
        } else if (k == key::Esc || k == key::Down) {
            return 4;
        } else if (k == key::Up) {
            return 2;
        }
    }
}

// Items 1, 2 and 4: a pick list each.
int edit_listed_item(int item)
{
    // Whatever is not 1 or 2 falls to the record mode, so callers must pass 1, 2 or 4.
    int* setting = item == 1   ? &Program.logger_config.standalone
                   : item == 2 ? &Program.logger_config.storage_mode
                               : &Program.logger_config.record_mode;
    const int r = item == 1   ? list_item(list_box(24, 13, 5, 3), PickItems(kStandalone, 2), *setting)
                  : item == 2 ? list_item(list_box(24, 14, 14, 4), PickItems(kStorage, 3), *setting)
                              : list_item(list_box(24, 16, 10, 3), PickItems(kRecordModes, 2), *setting);
    // Forward from item 4 wraps to 0, as (4 + 1) % 5. Back needs no wrap, because the lowest item
    // handled here is 1.
    return r < 0 ? -1 : r == 1 ? (item + 1) % 5 : item - 1;
}

// The configuration as it would be stored, and the EEPROM question; the box stays open for the
// processing notice.
bool confirm_configuration(ScreenBox& box)
{
    open_box(box,
             BoxLook{10, 8, 50, 12, Colour::Yellow, Colour::Blue, Frame::Single, Colour::LightGrey, Colour::Black});
    const char* confirm[5] = {
        "Sampling interval :", "Standalone mode  :", "Data logging mode:", "Channel setting  :", "Record mode      :"};
    for (int i = 0; i < 5; ++i) put_at(12, 10 + i, confirm[i]);
    set_colours(Colour::White, Colour::Blue, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%5u  sec   ", unsigned(Program.logger_config.interval));
    put_at(34, 10, text);
    put_at(31, 11, kStandalone[Program.logger_config.standalone & 1]);
    put_at(31, 12, kStorage[Program.logger_config.storage_mode % 3]);
    // Written as a binary number with channel 7 first: a mask of 0x81 reads 10000001.
    for (int i = 0; i < 8; ++i) put_at(31 + i, 13, (Program.logger_config.channel_mask >> (7 - i)) & 1 ? "1" : "0");
    put_at(31, 14, kRecordModes[Program.logger_config.record_mode & 1]);
    const bool yes = ask_eeprom_write(12, 17);
    // Closed for either answer, so the caller can open the processing notice with the same
    // ScreenBox.
    close_box(box);
    return yes;
}

// Moves between the items by the number each editor returns. Esc in an editor leads to the EEPROM
// question and does not undo values already accepted; answering no leaves them in
// Program.logger_config, unsent, until the menu reads it again.
void configuration_setting(int address)
{
    {
        ScopedTimeout wait(80);
        logger_read_config(address, Program.logger_config);
    }
    draw_configuration_labels();
    int item = 0;
    for (;;) {
        draw_configuration(item, -1, Program.logger_config.channel_mask);
        const int next = item == 0 ? edit_interval() : item == 3 ? edit_channel_mask() : edit_listed_item(item);
        if (next < 0) break;
        item = next;
    }
    draw_configuration(-1, -1, Program.logger_config.channel_mask);

    ScreenBox box;
    if (!confirm_configuration(box)) return;
    const BoxCountdown countdown(kProcessingBox);
    const bool ok = store_logger_config(address, Program.logger_config, processing_box(box));
    close_box(box);
    result_box(ok);
}

// Reads the limits from the module on every call, so the line shows what the module reports and
// not what was typed. Moving the cursor by one channel therefore costs two reads.
void draw_alarm_line(int address, int c, bool current)
{
    float high = 0, low = 0;
    {
        ScopedTimeout wait(20);
        logger_read_alarm(address, c, high, low);
    }
    char text[96];
    std::snprintf(text, sizeof text, "Channel %1d High Alarm= %5.4f, Low Alarm = %5.4f", c, double(high), double(low));
    std::string line(text);
    // Two limits of -65535.0000 make a line of 58 characters, so 59 columns hold the widest
    // accepted pair and cover any shorter one.
    line.resize(59, ' ');
    value(5, 12 + c, line.c_str(), current);
}

// Edits the high and low limit of one channel in turn until Esc, then asks whether to store both.
// Nothing is sent to the module before that answer.
void alarm_editor(int address, int c)
{
    float limits[2] = {0, 0};
    {
        ScopedTimeout wait(20);
        logger_read_alarm(address, c, limits[0], limits[1]);
    }
    const float kept[2] = {limits[0], limits[1]};
    ScreenBox box;
    open_box(box, list_box(15, 9, 50, 7));
    set_colours(Colour::White, Colour::LightGrey, 0);
    char text[64];
    std::snprintf(text, sizeof text, "Alarm channel :%d", c);
    put_at(20, 10, text);
    put_at(16, 11, "High Alarm =");
    put_at(16, 12, "Low  Alarm =");
    show_status_lines("<UP/DOWN> item select   <ENTER> confirm", "<ESC> exit");
    auto draw = [&](int i, bool current) {
        std::snprintf(text, sizeof text, "%5.4f", double(limits[i]));
        std::string s(text);
        s.resize(19, ' ');
        if (current) set_colours(Colour::White, Colour::Red, 1);
        else set_colours(Colour::White, Colour::LightGrey, 0);
        put_at(29, 11 + i, s.c_str());
    };
    draw(0, false);
    draw(1, false);
    // Alternates between 0 (high) and 1 (low). Enter never ends the loop; only a negative editor
    // result does, and it leaves the limit being edited as it was.
    for (int i = 0;; i = 1 - i) {
        draw(i, true);
        std::snprintf(text, sizeof text, "%5.4f", double(limits[i]));
        int r;
        // The limit command carries a magnitude up to 65535: beyond it the limit is edited again.
        for (;;) {
            set_colours(Colour::White, Colour::Red, 1);
            r = edit_number_text(text, 29, 11 + i, 12);
            if (r < 0) break;
            const double typed = std::strtod(text, nullptr);
            char field[8];
            // The encoding serves as the range test here, and its text is not used.
            if (encode_logger_limit(typed, field)) {
                // Stored as float, so a long input is rounded: 12345.6789 comes back as 12345.6787
                // when the line is redrawn.
                limits[i] = float(typed);
                break;
            }
            say_refusal(range_reason(-65535, 65535, 0, "").c_str());
        }
        draw(i, false);
        if (r < 0) break;
    }
    set_colours(Colour::White, Colour::LightGrey, 0);
    const bool yes = ask_eeprom_write(18, 14, " Do you want to write alarm to eeprom ?(y/n)");
    close_box(box);
    if (!yes) {
        limits[0] = kept[0];
        limits[1] = kept[1];
        return;
    }
    const BoxCountdown countdown(kProcessingBox);
    const bool ok = store_logger_alarm(address, c, limits[0], limits[1], processing_box(box));
    close_box(box);
    result_box(ok);
}

void alarm_setting(int address)
{
    if (Program.logger_config.storage_mode == 0) {
        say_refusal("Alarm setting needs a storage mode other than 0", 2);
        return;
    }
    set_colours(Colour::Green, Colour::LightGrey, 0);
    put_at(20, 10, " Memory alarm setting :");
    // In storage mode 2 the cursor is kept to channels 4 to 7, though all eight lines are drawn.
    const int first = Program.logger_config.storage_mode == 2 ? 4 : 0;
    int current = first;
    for (int c = 0; c < 8; ++c) draw_alarm_line(address, c, c == current);
    show_status_lines("<UP/DOWN> item select     <ENTER> confirm   ", "<ESC> exit");
    for (;;) {
        const KeyCode k = read_key();
        if (k == key::Esc) return;
        if (k == key::Up || k == key::Down) {
            draw_alarm_line(address, current, false);
            const int span = 8 - first;
            // Steps within the allowed channels and wraps at both ends. With first = 4 the span is
            // 4: Down from 7 gives 4 + (3 + 1) % 4 = 4, Up from 4 gives 4 + (0 + 3) % 4 = 7.
            current = first + (current - first + (k == key::Down ? 1 : span - 1)) % span;
            draw_alarm_line(address, current, true);
        } else if (k == key::Enter) {
            alarm_editor(address, current);
            // The editor has put up its own key help, so the page's lines are restored. The redraw
            // after it reads the channel again and shows the limits the module now reports.
            show_status_lines("<UP/DOWN> item select     <ENTER> confirm   ", "<ESC> exit");
            draw_alarm_line(address, current, true);
        }
    }
}

void operation_setting(int address)
{
    int state = 0;
    {
        ScopedTimeout wait(20);
        logger_read_run_state(address, state);
    }
    set_colours(Colour::White, Colour::Blue, 0);
    put_at(20, 10, " Data logger operation :");
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(10, 12, "Operation mode :");
    put_at(10, 13, "Transfer data to host:");
    int cursor = 0;
    for (;;) {
        value(29, 12, kRunStates[state & 1], cursor == 0);
        value(35, 13, "YES ", cursor == 1);
        const KeyCode k = key_with_clock();
        if (k == key::Esc) return;
        if (k == key::Up) cursor = (cursor + 2) % 3;
        else if (k == key::Down) cursor = (cursor + 1) % 3;
        else if (k == key::Enter && cursor == 0) {
            {
                // Read again just before the list opens, so that the highlighted entry and the "no
                // change" test below rest on a fresh state.
                ScopedTimeout wait(20);
                logger_read_run_state(address, state);
            }
            PickListLook look;
            look.box = list_box(20, 9, 10, 3);
            const int chosen = run_pick_list(look, PickItems(kRunStates, 2), state & 1);
            // Leaving the list or picking the present state sends no command and keeps the
            // recorded times.
            if (chosen < 0 || chosen == (state & 1)) continue;
            int ok;
            {
                ScopedTimeout wait(20);
                ok = logger_set_run_state(address, chosen);
            }
            // Only 1 counts as done. Any other result leaves the shown state and the start and
            // stop times as they were.
            if (ok == 1) {
                // This is the computer's own time, not one read from the module, padded to the 30
                // columns show_clock relies on.
                std::string text = now_text();
                text.resize(30, ' ');
                (chosen == 1 ? Program.logger_start_text : Program.logger_stop_text) = text;
                state = chosen;
            }
            // Brings the new time to the screen before the result box goes up, without waiting for
            // the next clock redraw.
            show_clock();
            result_box(ok == 1);
        } else if (k == key::Enter && cursor == 1) {
            logger_transfer(address, Program.logger_config.storage_mode);
        }
    }
}

}  // namespace
