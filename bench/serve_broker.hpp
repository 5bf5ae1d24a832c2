#pragma once
// A mosquitto broker for the gateway's benches, on a free loopback port in a directory of its own, when
// the machine has one (Debian mosquitto); ended with the bench.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "child_process.hpp"

namespace bench {

struct Broker {
    TempDir dir;
    Child process;
    int port = -1;

    // False when there is no mosquitto or it would not start (why says which).
    bool start(std::string& why)
    {
        const char* candidates[] = {"/usr/sbin/mosquitto", "/usr/bin/mosquitto", "/usr/local/sbin/mosquitto"};
        std::string program;
        for (const char* c : candidates)
            if (::access(c, X_OK) == 0) program = c;
        if (program.empty()) {
            why = "no mosquitto on this machine";
            return false;
        }
        const std::string log = dir.path() + "/broker.log";
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int p = 20000 + int((unsigned(::getpid()) * 7919u + unsigned(attempt) * 104729u) % 40000u);
            const std::string conf = dir.path() + "/mosquitto.conf";
            std::ofstream(conf) << "listener " << p << " 127.0.0.1\nallow_anonymous true\npersistence false\n"
                                << "max_queued_messages 1000000\n"
                                << (::getuid() == 0 ? "user root\n" : "");  // as root it would drop to mosquitto
            if (!process.start(
                    {program, "-c", conf},
                    [&] {
                        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                        ::dup2(fd, 1);
                        ::dup2(fd, 2);
                    },
                    why))
                return false;
            const platform::Nanos deadline = platform::clock().now() + seconds(5);
            while (platform::clock().now() < deadline) {
                if (file_text(log).find("listen socket on port " + std::to_string(p)) != std::string::npos) {
                    port = p;
                    return true;
                }
                int status = 0;
                if (process.wait_exit(platform::clock().now(), status)) break;
                platform::clock().sleep_until(platform::clock().now() + 20'000'000);
            }
            process.stop();
        }
        why = "mosquitto did not start: " + file_text(log);
        return false;
    }
};

}  // namespace bench
