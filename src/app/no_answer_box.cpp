#include "app/no_answer_box.hpp"

#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "shell/toolkit.hpp"

namespace {

struct BoxPlace {
    int x, y;
};

BoxPlace box_place(ReportPlace place)
{
    switch (place) {
    case ReportPlace::setup_page: return {20, 15};
    case ReportPlace::scaling_panel: return {19, 18};
    case ReportPlace::usual: break;
    }
    return {20, 10};
}

// True when the user pressed Esc since the last look; every key waiting is taken (an extended key
// is a 0 and its scan code, never an Esc).
bool esc_waiting()
{
    platform::console().flush();  // what the screen shows of the repeat so far
    platform::KeySource& kb = platform::keyboard();
    bool esc = false;
    while (kb.key_waiting()) {
        const int c = kb.read_raw();
        if (c == 0) kb.read_raw();
        else if (c == key::Esc) esc = true;
    }
    return esc;
}

}  // namespace

void install_no_answer_box()
{
    set_no_answer_reporter([](const char* line1, const char* line2, ReportPlace place) {
        const BoxPlace at = box_place(place);
        message_box(at.x, at.y, line1, line2);
    });
    set_abandon_check(esc_waiting);
}
