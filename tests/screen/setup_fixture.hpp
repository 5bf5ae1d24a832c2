#pragma once
// Setup pages against a simulated network on the virtual clock: the network searched as the menu
// leaves it, one module chosen, its working copy taken as the setup skeleton takes it.
#include <string>
#include <vector>

#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "screen/tools_fixture.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace setup_test {

// What the screens remembered goes back to a fresh program's; the time base the fixture calibrated
// and the line settings stay, as they would through any run of the screens.
inline void forget_screen_memory()
{
    const auto loops = Program.LoopsPerTick;
    const auto link = Program.link;
    Program = ProgramState{};
    Program.LoopsPerTick = loops;
    Program.link = link;
}

class SetupTest : public tools_test::ToolsTest {
protected:
    ~SetupTest() override { forget_screen_memory(); }

    void choose(const std::string& network, int address)
    {
        use_network(network);
        search();
        select_module_checksum(address);
        session = SetupSession(address);
        draw_main_screen();
    }

    SetupSession session;  // the run of a setup program the test drives

    // The most recent frame that showed the text at (x, y); null when none did.
    const screen_test::Frame* frame_with(int x, int y, const std::string& text) const
    {
        for (auto it = backend.frames.rbegin(); it != backend.frames.rend(); ++it)
            if (it->text(y, x, x + int(text.size()) - 1) == text) return &*it;
        return nullptr;
    }

    static std::vector<int> listed()
    {
        std::vector<int> out;
        for (int n = 0; n < Program.module_count; ++n) out.push_back(list_address(n));
        return out;
    }

    static int count_starting(const std::vector<std::string>& commands, char start)
    {
        int n = 0;
        for (const auto& c : commands) n += !c.empty() && c[0] == start;
        return n;
    }
};

}  // namespace setup_test
