/*
 * Runs the common part of a module setup screen: title, tabs, help rows and keys, with the
 * particulars supplied by callbacks in SetupProgram. One call of run_setup_menu is one pass: it
 * draws the screen, waits for a choice, runs at most one page and returns 1 to go round again or 0
 * to leave. The two run_setup_program functions repeat that pass. SetupSession carries the
 * address, the working record and the current tab from pass to pass and into the callbacks.
 */
#include "shell/setup_skeleton.hpp"

#include <cstring>
#include <string>

#include "model/keycodes.hpp"
#include "platform/clock.hpp"
#include "shell/colours.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/toolkit.hpp"

namespace {

// Less than any transaction takes, even at 115200 baud.
constexpr platform::Nanos kTalkingPass = 1'000'000;

void draw_tab(const SetupProgram& program, const SetupTab& tab, bool current)
{
    if (current) set_colours(Colour::White, Colour::Red, 1);
    else set_colours(program.tab_text, program.tab_background, 0);
    put_at(tab.column, program.tab_row, tab.label);
}

void draw_rule(int y)
{
    const std::string rule(80, '\xC4');
    put_at(1, y, rule.c_str());
}

// The help of a page, by its tab: the families share the labels. A page with screens of its own
// (the 7800's slot pages, the logger, the strain gauge's) names those inside.
HelpScreen tab_topic(const char* label)
{
    struct Topic {
        const char* label;
        HelpScreen screen;
    };
    static constexpr Topic kTopics[] = {
        {"Module setting", HelpScreen::module_setting},
        {"Output data", HelpScreen::output_data},
        {"Alarm setting", HelpScreen::alarm_setting},
        {"Alarm/Counter setting", HelpScreen::alarm_setting},
        {"Channel setting", HelpScreen::channel_setting},
        {"Linear Scaling", HelpScreen::linear_scaling},
        {"LED display", HelpScreen::led_display},
        {"Filter setting", HelpScreen::counter_setting},
        {"Counter setting", HelpScreen::counter_setting},
        {"Threadhold setting", HelpScreen::counter_setting},
        {"Signal input", HelpScreen::counter_setting},
        {"Memory setting", HelpScreen::logger_memory},
        {"A/O setting", HelpScreen::strain_gauge},
        {"System setting", HelpScreen::base_unit},
        {"Download Firmware", HelpScreen::firmware_download},
    };
    // Labels are matched as exact text, so a tab renamed without its entry here falls back to the
    // setup menu's help.
    for (const Topic& t : kTopics)
        if (std::strcmp(t.label, label) == 0) return t.screen;
    return HelpScreen::setup_menu;
}

void not_available() { message_box(20, 15, "This function is not available yet", "Press any key to continue"); }

}  // namespace

SetupSession::SetupSession(int module_address)
    : address(module_address),
      working(module_record(module_address)),
      old_address(module_address),
      new_address(module_address)
{}

void draw_setup_screen(const SetupProgram& program, SetupSession& session)
{
    // Loaded on each draw from the session's current address, so an address changed by a page is
    // followed on the next pass.
    session.working = module_record(session.address);

    set_colours(Colour::Yellow, Colour::Cyan, 0);
    fill_rect(1, 1, 80, 25);
    put_at(25, 1, program.title.c_str());
    if (std::string version; program.firmware_version && program.firmware_version(session, version)) {
        // Set again because the firmware_version callback has run since the title and may have
        // changed the colours.
        set_colours(Colour::Yellow, Colour::Cyan, 0);
        put_at(60, 1, ("Firmware Ver. " + version).c_str());
    }
    if (program.draw_body) {
        program.draw_body(session);
    } else {
        set_colours(Colour::Brown, Colour::Cyan, 0);
        draw_rule(2);
        draw_rule(4);
        set_colours(Colour::White, Colour::Blue, 0);
        fill_rect(2, 6, 79, 21);
        set_colours(Colour::LightGrey, Colour::Blue, 0);
        draw_frame(2, 6, 79, 21, int(Frame::Double));
    }
    if (program.draw_labels) program.draw_labels(session);
}

void draw_setup_tabs(const SetupProgram& program, int current)
{
    for (int i = 0; i < int(program.tabs.size()); ++i) draw_tab(program, program.tabs[std::size_t(i)], i == current);
}

// The tab is held by reference, so moves made here stay in the session for the next pass. No tabs
// means 0 at once, before anything is drawn.
int run_setup_menu(const SetupProgram& program, SetupSession& session)
{
    int& current = session.tab;
    const int count = int(program.tabs.size());
    if (count == 0) return 0;
    if (current < 0 || current >= count) current = 0;
    draw_setup_screen(program, session);
    draw_setup_tabs(program, current);
    show_status_lines(program.help1, program.help2);
    // Asked on every pass once the screen is up; false ends the program.
    if (program.ready && !program.ready(session)) return 0;

    const HelpTopic topic(HelpScreen::setup_menu);
    // Live readings until the first key, which counts; from then on the screen waits on the keys alone.
    bool first = false;
    if (program.reading_cycle) {
        auto& clk = platform::clock();
        while (!key_pressed()) {
            // Taken before the reading so that its length can be judged: 200,000 ns is under
            // kTalkingPass and takes the wait, so an idle loop does not spin, while 15,000,000 ns
            // goes straight on to the next reading.
            const platform::Nanos began = clk.now();
            program.reading_cycle(session);
            // A pass that took no time sent nothing (the line closed, a unit without cards).
            if (clk.now() - began < kTalkingPass) wait_for_key(kIdlePassWait);
        }
        first = true;
    }

    for (;;) {
        // The key that ended the live readings is still waiting, so it is taken directly; later
        // ones go through read_key.
        const KeyCode k = first ? take_key() : read_key();
        first = false;
        if (k == key::Left || k == key::Right) {
            draw_tab(program, program.tabs[std::size_t(current)], false);
            current = k == key::Left ? (current + count - 1) % count : (current + 1) % count;
            draw_tab(program, program.tabs[std::size_t(current)], true);
        } else if (k == key::Enter) {
            const SetupTab& tab = program.tabs[std::size_t(current)];
            // In force until this branch returns, so the page's own help applies while the page
            // runs.
            const HelpTopic page_topic(tab_topic(tab.label));
            if (tab.page) tab.page(session);
            else not_available();
            draw_tab(program, tab, false);
            // 1 makes the caller draw the whole screen afresh, which is needed because the page
            // may have drawn over it.
            return tab.ends_program ? 0 : 1;
        } else if (k == key::Esc) {
            return 0;
        } else if (k == key::F10) {
            if (program.data_entry) program.data_entry(session);
            // F10 asks for a fresh pass even without a data_entry callback.
            return 1;
        }
    }
}

// Leaves session.tab alone between passes, so the menu comes back on the tab whose page was just
// used, unlike run_setup_program.
void run_setup_program_keeping_tab(const SetupProgram& program, SetupSession& session)
{
    while (run_setup_menu(program, session) != 0) {}
}

void run_setup_program(const SetupProgram& program, SetupSession& session)
{
    for (;;) {
        session.tab = 0;  // each pass of the menu starts on the first tab again
        if (run_setup_menu(program, session) == 0) return;
    }
}
