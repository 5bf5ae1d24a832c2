#include "shell/startup.hpp"

#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "shell/editors.hpp"
#include "shell/main_menu.hpp"
#include "shell/subsystems.hpp"
#include "shell/toolkit.hpp"

namespace {
void read_mode_and_attribute()
{
    Program.saved_mode = platform::console().text_mode();
    Program.saved_attribute = platform::console().attribute();
}
}  // namespace

platform::Nanos title_wait_length()
{
    // The old 16-bit counter never reached a LoopsPerTick above 32767 and hung; the wait is bounded
    // at that count instead.
    const std::int64_t per_pass = Program.LoopsPerTick > 32767 ? 32767 : Program.LoopsPerTick;
    return 1000 * per_pass * platform::kPollNanos / kEmptyCountsPerPoll;
}

void show_splash()
{
    auto& con = platform::console();
    read_mode_and_attribute();
    const std::uint8_t attr = con.attribute();
    ScreenBox box;
    open_title_panel(box);
    put_at(25, 9, "       TAVO 6800 Series        ");
    put_at(25, 11, "Remote Data Acquisition Modules");
    put_at(25, 12, "    Setup / Utility Program");
    put_at(25, 13, "         Version 3.04");
    set_colours(Colour::White, Colour::Cyan, 0);
    put_at(27, 21, "( Press any key to start )");
    con.flush();
    calibrate_loop_speed();
    auto& keys = platform::keyboard();
    // The wait goes on by itself only while the user can see it: one that ran out while the
    // terminal was too small starts again once it is large enough.
    for (;;) {
        keys.wait_until_shown();
        const platform::Nanos deadline = platform::clock().now() + title_wait_length();
        if (keys.wait_key(deadline)) {
            if (keys.read_raw() == 0) keys.read_raw();  // an extended key is two reads
            break;
        }
        if (!keys.screen_hidden()) break;
    }
    close_box(box);
    con.set_attribute(attr);
    con.clear_screen();
}

int run_program(const Subsystems& hooks, const StartOptions& options)
{
    auto& con = platform::console();
    read_mode_and_attribute();
    const std::uint8_t exit_attribute = Program.saved_attribute;
    // Known before the splash so that it, too, follows the monochrome rules.
    Program.screen_mode = Program.saved_mode == 3 ? 3 : 2;
    if (!allocate_module_table()) return 0;
    if (options.title) show_splash();
    else calibrate_loop_speed();  // every wait rests on it, title screen or not
    cursor_off();
    Program.screen_mode = Program.saved_mode == 3 ? 3 : 2;

    platform::keyboard().wait_until_shown();  // no search starts behind the request to enlarge
    Program.modules_found = hooks.startup_search ? (hooks.startup_search() ? 1 : 0) : 0;
    Program.list_page = 0;
    draw_main_screen();
    int entry = 0;
    if (Program.modules_found == 1) {
        entry = 2;
        if (hooks.draw_list_page) hooks.draw_list_page();
    } else {
        show_no_modules_panel();
    }
    run_main_loop(hooks, entry);

    set_colours(Colour::White, Colour::Black, 0);
    con.window(1, 1, 80, 25);
    con.clear_screen();
    set_colours(Colour::White, Colour::Blue, 0);
    con.put_text(kExitLine);
    con.put_text("\r\n");
    con.flush();
    con.set_attribute(exit_attribute);
    release_module_table();
    cursor_on();
    con.flush();
    return 0;
}
