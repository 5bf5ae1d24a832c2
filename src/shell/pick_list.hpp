#pragma once
// The one pick list: items in a box, the current one highlighted, Up and Down moving it (wrapping at
// both ends), Enter choosing and Esc leaving. Every list of the program is this loop with its own look.
#include <functional>
#include <span>

#include "shell/toolkit.hpp"

// Which rows carry a list's key help: the main screen's rows 23-24 (show_key_help) or the status rows
// 24-25 of the setup screens (show_status_lines).
enum class HelpRows { Menu, Status };

struct PickListLook {
    BoxLook box;
    int item_offset = 1;  // items start at column box.left + item_offset, row box.top + 1
    Colour item_text = Colour::Black, item_background = Colour::LightGrey;
    int item_mono = 0;
    Colour current_text = Colour::LightGrey, current_background = Colour::Red;
    int current_mono = 1;
    HelpRows help_rows = HelpRows::Status;
    const char* help1 = "<UP/DOWN> item select     <ENTER> confirm   ";
    const char* help2 = "<ESC> exit";
    const char* help_line = nullptr;  // row 25 under a menu list; null leaves it
    // False: the help is written once as the list opens, so a line an Enter action wrote (why a port
    // would not open) stays up while the list waits again.
    bool help_each_key = true;
};

// A pop-up menu of the main screen (Quit, File, Terminal, the COMport lists): items two columns in,
// the current one light grey on black, the key help on rows 23-24.
PickListLook menu_list_look(const BoxLook& box);

// What Enter's action asks of the list.
enum class PickStep { Close, Stay };

using PickItems = std::span<const char* const>;

// Runs the list from `start` (an index outside the items starts at 0). Enter calls on_enter with the
// index: Close ends the list with that index, Stay keeps it open. Without an action Enter closes.
// Returns the index chosen, or -1 after Esc. The box is closed and the screen beneath put back.
// Like every list of the program, drawing the current item leaves blue on green as the colours.
int run_pick_list(const PickListLook& look, PickItems items, int start,
                  const std::function<PickStep(int)>& on_enter = {});

// The box of a list whose action draws over it and needs it back (the Terminal menu's full screen).
void hide_pick_list();
void show_pick_list_again();
// The same, with the box framed another way from now on (the Terminal menu comes back double-framed).
void show_pick_list_again(Frame frame);
