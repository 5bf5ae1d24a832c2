#pragma once
// ser2net in front of tavo-sim's pty for the benches that measure a network serial line: a raw TCP or
// an RFC 2217 accepter on a free loopback port.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>

#include "child_process.hpp"

namespace bench {

inline bool wait_for(const std::function<bool()>& done, platform::Nanos deadline)
{
    while (!done()) {
        if (platform::clock().now() >= deadline) return false;
        platform::clock().sleep_until(platform::clock().now() + 20'000'000);
    }
    return true;
}

// A loopback port free at the moment.
inline int free_port()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

inline bool listening(int port)
{
    char want[32];
    std::snprintf(want, sizeof want, "0100007F:%04X", port);
    std::istringstream lines(file_text("/proc/net/tcp"));
    std::string line;
    while (std::getline(lines, line))
        if (line.find(want) != std::string::npos && line.find(" 0A ") != std::string::npos) return true;
    return false;
}

constexpr const char* kSer2net = "/usr/sbin/ser2net";

// Starts ser2net with `accepter_prefix` ("tcp," or "telnet(rfc2217),tcp,") before the pty and waits until
// it listens; `port` is then its port. `option` is one more line of the connection's options
// ("chardelay: false"), or empty. Its output goes to DIR/ser2net.out.
inline bool start_ser2net(Child& s2n, const std::string& accepter_prefix, const std::string& pty,
                          const std::string& dir, int& port, std::string& why, const std::string& option = "")
{
    port = free_port();
    const std::string out = dir + "/ser2net.out";
    std::vector<std::string> argv{kSer2net, "-d",
                                  "-n",     "-u",
                                  "-Y",     "connection: &tavo",
                                  "-Y",     "  accepter: " + accepter_prefix + "127.0.0.1," + std::to_string(port),
                                  "-Y",     "  connector: serialdev," + pty + ",9600n81,local",
                                  "-Y",     "  options:",
                                  "-Y",     "    mdns: false"};
    if (!option.empty()) argv.insert(argv.end(), {"-Y", "    " + option});
    if (!s2n.start(
            argv,
            [&] {
                const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            },
            why))
        return false;
    if (!wait_for([&] { return listening(port); }, platform::clock().now() + seconds(10))) {
        why = "ser2net did not listen: " + file_text(out);
        return false;
    }
    return true;
}

}  // namespace bench
