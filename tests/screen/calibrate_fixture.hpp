#pragma once
// Calibration screens against a simulated network on the virtual clock: the network searched as the
// menu leaves it, then a menu or a procedure run on the module chosen, with the copy of its record
// the menu hands over.
#include <string>
#include <vector>

#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "network/search.hpp"
#include "screen/tools_fixture.hpp"
#include "shell/toolkit.hpp"

namespace calibrate_test {

using Commands = std::vector<std::string>;

class CalibrateTest : public tools_test::ToolsTest {
protected:
    void open(const std::string& network)
    {
        use_network(network);
        search();
        draw_main_screen();
    }

    // As open(), with the module at `address` falling silent after `more` replies from now.
    void open_silent_after(const std::string& network, int address, int more)
    {
        use_network(network);
        tap.replies.clear();
        Program.modules_found = scan_network(255, ScanScreen::none) == 0 ? 1 : 0;
        int answered = 0;
        for (const std::string& r : tap.replies) answered += !r.empty();
        take_commands();
        module_at(address).faults.silent_after = answered + more;
        draw_main_screen();
    }

    // The record as the menu copies it, with the module's checksum flag set as the entry sets it.
    ModuleRecord record(int address)
    {
        select_module_checksum(address);
        return module_record(address);
    }

    // A key pressed some seconds from now (after a wait that would take an earlier one).
    void press_after(double seconds, int key_code)
    {
        keys.push_at(clock.now() + platform::Nanos(seconds * 1e9), key_code);
    }

    // The most recent frame that showed the text at (x, y); null when none did.
    const screen_test::Frame* frame_with(int x, int y, const std::string& text) const
    {
        for (auto it = backend.frames.rbegin(); it != backend.frames.rend(); ++it)
            if (it->text(y, x, x + int(text.size()) - 1) == text) return &*it;
        return nullptr;
    }

    bool showed_result(bool success) const
    {
        return frame_with(22, 10, success ? "Calibration is successful " : "Calibration failure   ") != nullptr;
    }
};

}  // namespace calibrate_test
