// CPU time spent while the keyboard waits for a key that does not come: the terminal keyboard on a
// pty of our own waits 2 s; the figure is CPU time over wall time (goal: below 1 %).
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstdio>
#include <string>

#include "cpu_time.hpp"
#include "platform/clock.hpp"
#include "platform/terminal_keys.hpp"

int main()
{
    int master = -1, slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    platform::TerminalKeySource keys(fd, true);
    std::string why;
    if (!keys.start(why)) {
        std::fprintf(stderr, "bench_idle_cpu: %s\n", why.c_str());
        return 1;
    }

    struct Run {
        const char* what;
        int esc_first;
    };
    for (Run run : {Run{"no input", 0}, Run{"after a lone Esc", 1}}) {
        if (run.esc_first) (void)!write(master, "\x1b", 1);
        double cpu0 = cpu_seconds();
        platform::Nanos t0 = platform::clock().now();
        platform::Nanos deadline = t0 + 2'000'000'000;
        // The Esc wakes the wait once; wait on to the same deadline.
        while (keys.wait_key(deadline)) keys.read_raw();
        double wall = double(platform::clock().now() - t0) / 1e9;
        double cpu = cpu_seconds() - cpu0;
        std::printf("wait_key idle, %s: %.2f ms CPU in %.3f s = %.4f %% (goal < 1 %%)\n", run.what, cpu * 1e3, wall,
                    100.0 * cpu / wall);
    }
    keys.stop();
    close(fd);
    close(slave);
    close(master);
    return 0;
}
