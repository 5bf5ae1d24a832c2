/*
 * Holds small independent helpers for setup programs: a data-entry screen, a hexadecimal parser, a
 * key reader, and two adapters that turn an editor's result into a page move and a firmware query
 * into a callable. They share no state; those that wait for a key block until it comes.
 */
#include "setup/common/setup_helpers.hpp"

#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/transaction.hpp"
#include "model/keycodes.hpp"
#include "platform/console.hpp"
#include "shell/colours.hpp"
#include "shell/editors.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

void show_data_entry_screen()
{
    set_colours(Colour::White, Colour::Blue, 1);
    fill_rect(1, 24, 80, 25);
    put_at(1, 24, "Data:");
    put_at(30, 24, "S/N:");
    put_at(50, 24, "Source:");
    // Each word fits its buffer and the gap before the next label.
    struct Word {
        int x, width;
    };
    // Column and width of the words: 6 + 23 ends before the label at 30, and 34 + 15 before the
    // one at 50. The widest, 23, leaves room for the terminator in the 30-character buffer.
    constexpr Word kWords[] = {{6, 23}, {34, 15}, {57, 23}};
    for (const Word& w : kWords) {
        char word[30] = {};
        cursor_on();
        edit_free_text(word, w.x, 24, w.width);
    }
    put_at(1, 25, " Press any to continue...");
    cursor_on();
    read_key();
    cursor_off();
}

FieldMove field_move(int result)
{
    switch (result) {
    case 1: return FieldMove::Next;
    case 0: return FieldMove::Previous;
    default: return FieldMove::Leave;
    }
}

std::uint16_t parse_hex_text(const char* text)
{
    std::uint16_t value = 0;
    bool digits = true;
    for (const char* p = text; p && *p; ++p) {
        // Bits shifted out at the top are lost, so the last four characters decide the value:
        // "12345" gives 0x2345.
        value = std::uint16_t(value << 4);
        const int d = digits ? hex_digit_value(*p) : -1;
        // Once cleared the flag stays cleared, so later digits count as 0 too: "1G2" gives 0x100.
        // Null or empty text gives 0.
        if (d < 0) digits = false;
        else value = std::uint16_t(value + d);
    }
    return value;
}

int read_four_way_key()
{
    for (;;) {
        switch (read_key()) {
        case key::Enter: return 2;
        case key::Esc: return -1;
        case key::Up: return 0;
        case key::Down: return 1;
        default: break;
        }
    }
}

std::function<bool(SetupSession&, std::string&)> firmware_reader(int timeout_count)
{
    return [timeout_count](SetupSession& session, std::string& version) {
        if (timeout_count == 0) return read_firmware_version(session.address, version) == 1;
        // Lives until the reply is in; the count is captured by value because the callable
        // outlives this call.
        const ScopedTimeout wait(timeout_count);
        return read_firmware_version(session.address, version) == 1;
    };
}
