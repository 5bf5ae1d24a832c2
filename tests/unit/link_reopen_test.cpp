// A line whose far end goes away and comes back, over the real termios path: a pty linked at the
// port's path, whose peer closes, and a new pty linked there later (as tavo-sim or a USB adapter
// that is pulled and put back).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "platform/termios_port.hpp"
#include "unit/temp_dir.hpp"

namespace {

// A module at the far end of a pty: answers every command line with "!01".
class PtyModule {
public:
    explicit PtyModule(const std::string& link)
    {
        int slave = -1;
        char name[128];
        if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) return;
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        close(slave);  // the program opens it by its path
        const std::string tmp = link + ".new";
        std::filesystem::remove(tmp);
        std::filesystem::create_symlink(name, tmp);
        std::filesystem::rename(tmp, link);
        thread_ = std::thread([this] { serve(); });
    }
    ~PtyModule() { go_away(); }
    bool ok() const { return master_ >= 0; }

    // The peer ends: its side of the pty closes.
    void go_away()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

private:
    void serve()
    {
        std::string line;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
            char buf[256];
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) continue;  // EIO while nobody holds the other side
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] == '\r') {
                    if (line.size() > 1) (void)!write(master_, "!01\r", 4);
                    line.clear();
                } else if (buf[i] != '\xAA') {
                    line += buf[i];
                }
            }
        }
    }

    int master_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class LineReopenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_clock(nullptr);
        reset_link_state();
        saved_loops_ = Program.LoopsPerTick;
        Program.LoopsPerTick = 6000;
        link_ = dir_.file("ttyNET");
        Link.ComPaths[0] = link_;
        platform::set_port_opener([](const std::string& path, long baud, std::string& why) {
            return platform::open_termios_port(path, baud, why);
        });
        set_line_notice(
            [this](int port, const std::string& why) { notices_.push_back(std::to_string(port) + ":" + why); });
    }
    void TearDown() override
    {
        reset_link_state();
        platform::set_port_opener({});
        Program.LoopsPerTick = saved_loops_;
    }
    int command()
    {
        char buffer[kCommandBuffer];
        std::strcpy(buffer, "$012\r");
        const ScopedTimeout t(4);
        transact(buffer);
        return Link.CommStatus;
    }

    test_files::ScopedTempDir dir_{"reopen"};
    std::string link_;
    std::vector<std::string> notices_;
    std::int32_t saved_loops_ = 0;
};

TEST_F(LineReopenTest, PeerThatGoesAndComesBackIsUsedAgain)
{
    auto module = std::make_unique<PtyModule>(link_);
    ASSERT_TRUE(module->ok());
    ASSERT_EQ(open_line_8n1(0, 9600), 1) << Link.LastOpenError;
    EXPECT_EQ(command(), CommOk);

    module->go_away();
    EXPECT_EQ(command(), CommNoReply);  // the hang-up shows during this one
    EXPECT_EQ(command(), CommNoReply);  // closed, and not there to open again
    EXPECT_TRUE(line_is_lost());
    EXPECT_FALSE(line_is_open());
    ASSERT_FALSE(notices_.empty());
    EXPECT_EQ(notices_.back().rfind("0:", 0), 0u) << notices_.back();
    EXPECT_NE(notices_.back().find("no such device"), std::string::npos) << notices_.back();

    // Tries are a second apart: a command right after a failed try does not open again.
    const std::size_t tries = notices_.size();
    EXPECT_EQ(command(), CommNoReply);
    EXPECT_EQ(notices_.size(), tries);

    module = std::make_unique<PtyModule>(link_);
    ASSERT_TRUE(module->ok());
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(command(), CommOk);  // the first command after its return
    EXPECT_TRUE(line_is_open());
    EXPECT_FALSE(line_is_lost());
    EXPECT_EQ(notices_.back(), "0:");
    EXPECT_EQ(command(), CommOk);
}

TEST_F(LineReopenTest, OpenAskedForEndsTheWaitForALostLine)
{
    auto module = std::make_unique<PtyModule>(link_);
    ASSERT_TRUE(module->ok());
    ASSERT_EQ(open_line_8n1(0, 9600), 1) << Link.LastOpenError;
    module->go_away();
    command();
    command();
    ASSERT_TRUE(line_is_lost());
    notices_.clear();
    Link.ComPaths[1] = "/dev/null-tavo-absent";
    EXPECT_EQ(open_line_8n1(1, 9600), 0);
    EXPECT_FALSE(line_is_lost());  // COM2 was asked for: COM1 is not tried again behind it
    EXPECT_EQ(notices_, (std::vector<std::string>{"0:"}));
}

}  // namespace
