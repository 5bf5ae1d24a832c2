/*
 * Opens a box of items, moves a highlight through them and returns the index picked, or -1.
 * run_pick_list keeps the open list on its own stack and points Running at it just while on_enter
 * runs; that is how the hide and show calls, which take no list, know which box to close or
 * redraw. Outside an action they do nothing.
 */
#include "shell/pick_list.hpp"

#include "model/keycodes.hpp"
#include "shell/editors.hpp"

namespace {

struct OpenList {
    const PickListLook* look = nullptr;
    PickItems items;
    ScreenBox* box = nullptr;
    Frame frame = Frame::Single;  // the frame it has now
};

// The list whose Enter action is running; hide/show act on it.
OpenList* Running = nullptr;

int item_x(const PickListLook& look) { return look.box.left + look.item_offset; }
int item_y(const PickListLook& look, int i) { return look.box.top + 1 + i; }

void draw_item(const PickListLook& look, PickItems items, int i, bool current)
{
    if (current) set_colours(look.current_text, look.current_background, look.current_mono);
    else set_colours(look.item_text, look.item_background, look.item_mono);
    put_at(item_x(look), item_y(look, i), items[std::size_t(i)]);
    if (current) set_colours(Colour::Blue, Colour::Green, 0);
}

void draw_list(const PickListLook& look, PickItems items, ScreenBox& box, Frame frame)
{
    BoxLook framed = look.box;
    framed.frame = frame;
    open_box(box, framed);
    for (int i = 0; i < int(items.size()); ++i) draw_item(look, items, i, false);
}

void draw_help(const PickListLook& look)
{
    if (look.help_rows == HelpRows::Menu) show_key_help(look.help1, look.help2);
    else show_status_lines(look.help1, look.help2);
    if (look.help_line) show_help_line(look.help_line);
}

}  // namespace

PickListLook menu_list_look(const BoxLook& box)
{
    PickListLook look;
    look.box = box;
    look.item_offset = 2;
    look.current_background = Colour::Black;
    look.help_rows = HelpRows::Menu;
    look.help1 = "<UP/DOWN> item select   <ENTER> confirm";
    return look;
}

int run_pick_list(const PickListLook& look, PickItems items, int start, const std::function<PickStep(int)>& on_enter)
{
    const int count = int(items.size());
    if (count == 0) return -1;
    int current = start >= 0 && start < count ? start : 0;
    ScreenBox box;
    draw_list(look, items, box, look.box.frame);
    OpenList self{&look, items, &box, look.box.frame};
    if (!look.help_each_key) draw_help(look);
    int chosen = -1;
    for (;;) {
        if (look.help_each_key) draw_help(look);
        draw_item(look, items, current, true);
        const KeyCode k = read_key();
        if (k == key::Up || k == key::Down) {
            draw_item(look, items, current, false);
            // Adding count - 1 keeps the modulo from going negative: with 3 items, Up from 0 gives
            // (0 + 2) % 3 = 2.
            current = k == key::Up ? (current + count - 1) % count : (current + 1) % count;
        } else if (k == key::Enter) {
            if (!on_enter) {
                chosen = current;
                break;
            }
            // The action may open a list of its own, so the outer pointer is kept and put back
            // once it returns.
            OpenList* outer = Running;
            Running = &self;
            const PickStep step = on_enter(current);
            Running = outer;
            if (step == PickStep::Close) {
                chosen = current;
                break;
            }
        } else if (k == key::Esc) {
            break;
        }
    }
    close_box(box);
    return chosen;
}

void hide_pick_list()
{
    if (Running) close_box(*Running->box);
}

void show_pick_list_again()
{
    // Every item is redrawn plain; the highlight returns when run_pick_list next draws its current
    // item. A box that is still open is left as it is.
    if (Running && !Running->box->is_open) draw_list(*Running->look, Running->items, *Running->box, Running->frame);
}

void show_pick_list_again(Frame frame)
{
    if (!Running) return;
    // Kept in the open list, so later redraws use it too; if the box is open now, the new frame
    // waits for the next reopening.
    Running->frame = frame;
    show_pick_list_again();
}
