/*
 * Keeps the current help topic and shows its text as a pop-up. A screen sets the topic through a
 * scoped object that remembers the one before, so topics nest like the screens do and must end in
 * reverse order. The pop-up looks its text up in the table, sizes a box to fit, waits for a key
 * and restores the box area, cursor visibility and attribute.
 */
#include "shell/help.hpp"

#include <algorithm>
#include <cstring>

#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "shell/toolkit.hpp"

namespace {

HelpScreen Topic = HelpScreen::none;

constexpr int kMaxWidth = 74;
constexpr const char* kClose = "Any key closes this help";

// The closing key is read here, not through read_key: an F1 in the pop-up closes it too.
void wait_any_key()
{
    platform::console().flush();
    platform::KeySource& kb = platform::keyboard();
    kb.discard_typeahead();
    // An extended key brings a second byte; left unread, it would reach the screen beneath as a
    // key of its own.
    if (kb.read_raw() == 0) kb.read_raw();
}

}  // namespace

HelpTopic::HelpTopic(HelpScreen screen) : previous_(Topic) { Topic = screen; }
HelpTopic::~HelpTopic() { Topic = previous_; }

HelpScreen help_topic() { return Topic; }

const HelpText* help_text(HelpScreen screen)
{
    for (const HelpText& t : help_table())
        if (t.screen == screen) return &t;
    return nullptr;
}

void show_help(HelpScreen screen)
{
    const HelpText* t = help_text(screen);
    // A screen without a row shows nothing and takes no key.
    if (!t) return;
    platform::Console& con = platform::console();
    const bool cursor = con.cursor_visible();
    const std::uint8_t entry = con.attribute();
    int longest = int(std::strlen(kClose));
    for (const char* line : t->lines) longest = std::max(longest, int(std::strlen(line)));
    const int width = std::min(longest + 3, kMaxWidth);
    const int lines = int(t->lines.size());
    // Besides the text, the height covers the title row, a blank row and the closing line: 9 lines
    // make 12 rows starting at row 5. The cap of 21 leaves room for 18 lines.
    const int height = std::min(lines + 3, 21);
    const int left = (platform::Console::kCols - 1 - width) / 2;
    const int top = std::max(2, (23 - height) / 2);
    ScreenBox box;
    open_box(box, BoxLook{.left = left, .top = top, .width = width, .height = height});
    box_title(box, t->title, Colour::Black, Colour::LightGrey);
    set_colours(Colour::Black, Colour::LightGrey, 0);
    // Stops before the closing line's row, so a text that is too long is cut instead of running
    // out of the box.
    for (int i = 0; i < lines && i < height - 2; ++i) put_at(left + 2, top + 1 + i, t->lines[std::size_t(i)]);
    set_colours(Colour::Blue, Colour::LightGrey, 0);
    put_at(left + 2, top + height - 1, kClose);
    con.set_cursor_visible(false);
    wait_any_key();
    close_box(box);
    con.set_cursor_visible(cursor);
    con.set_attribute(entry);
}
