/*
 * Checks how the text that names a port is sorted into a kind and taken apart. The kind comes from
 * the start of the path alone, so a path can count as Tcp and still be refused when its host and
 * port are read. The parsers hand back host and port through references and answer with a bool; on
 * failure they give a reason text instead.
 */
#include <gtest/gtest.h>

#include "platform/port_paths.hpp"

using platform::PortKind;

TEST(PortPaths, KindOfPath)
{
    struct Case {
        const char* path;
        PortKind kind;
    };
    // Matching is exact and minds upper and lower case: "sim" must stand alone or be followed by a
    // colon, so "simulator" is taken as a device path. Anything unmatched, the empty text
    // included, falls to Termios.
    const Case cases[] = {
        {"sim", PortKind::Sim},
        {"sim:net.txt", PortKind::Sim},
        {"sim:", PortKind::Sim},
        {"tcp:host:4001", PortKind::Tcp},
        {"tcp:", PortKind::Tcp},
        {"/dev/ttyUSB0", PortKind::Termios},
        {"rfc2217:h:2217", PortKind::Rfc2217},
        {"RFC2217:h:1", PortKind::Termios},
        {"/dev/pts/3", PortKind::Termios},
        {"simulator", PortKind::Termios},
        {"./sim", PortKind::Termios},
        {"TCP:h:1", PortKind::Termios},
        {"", PortKind::Termios},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::port_kind(c.path), c.kind) << c.path;
}

TEST(PortPaths, SimFile)
{
    EXPECT_EQ(platform::sim_file_of("sim"), "");
    EXPECT_EQ(platform::sim_file_of("sim:"), "");
    EXPECT_EQ(platform::sim_file_of("sim:nets/a b.txt"), "nets/a b.txt");
    // Only the first colon is cut off; later ones belong to the file name.
    EXPECT_EQ(platform::sim_file_of("sim:c:/x"), "c:/x");
}

TEST(PortPaths, TcpPaths)
{
    struct Case {
        const char* path;
        bool ok;
        const char* host;
        int port;
        const char* why;
    };
    // The port must be plain digits from 1 to 65535, with no sign or blank. An IPv6 host needs
    // brackets, because in "::1:2000" nothing shows where the address ends; the brackets are not
    // part of the host handed back.
    const Case cases[] = {
        {"tcp:192.168.1.20:4001", true, "192.168.1.20", 4001, ""},
        {"tcp:localhost:1", true, "localhost", 1, ""},
        {"tcp:server.lan:65535", true, "server.lan", 65535, ""},
        {"tcp:[::1]:2000", true, "::1", 2000, ""},
        {"tcp:[fe80::1%eth0]:23", true, "fe80::1%eth0", 23, ""},
        {"tcp:host", false, "", 0, "missing port"},
        {"tcp::4001", false, "", 0, "missing host"},
        {"tcp:[]:4001", false, "", 0, "missing host"},
        {"tcp:host:", false, "", 0, "bad port"},
        {"tcp:host:0", false, "", 0, "bad port"},
        {"tcp:host:65536", false, "", 0, "bad port"},
        {"tcp:host:123456", false, "", 0, "bad port"},
        {"tcp:host:40a1", false, "", 0, "bad port"},
        {"tcp:host:-1", false, "", 0, "bad port"},
        {"tcp:host: 80", false, "", 0, "bad port"},
        {"tcp:::1:2000", false, "", 0, "brackets"},
        {"tcp:[::1]2000", false, "", 0, "malformed"},
        {"tcp:[::1:2000", false, "", 0, "malformed"},
        {"/dev/ttyS0", false, "", 0, "not a tcp"},
    };
    for (const auto& c : cases) {
        // A value no row expects, to show that a refused path leaves the host as it was.
        std::string host = "unchanged", why;
        int port = -7;
        EXPECT_EQ(platform::parse_tcp_path(c.path, host, port, why), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.path;
            EXPECT_EQ(port, c.port) << c.path;
        } else {
            // The table holds just a telling piece of the reason, so it is searched for, not
            // compared whole.
            EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
            EXPECT_EQ(host, "unchanged") << c.path;
        }
    }
}

TEST(PortPaths, Rfc2217PathsNameTheirOwnForm)
{
    std::string host, why;
    int port = 0;
    EXPECT_TRUE(platform::parse_server_path("rfc2217:[::1]:2217", "rfc2217", host, port, why));
    EXPECT_EQ(host, "::1");
    EXPECT_EQ(port, 2217);
    EXPECT_FALSE(platform::parse_server_path("rfc2217:host", "rfc2217", host, port, why));
    EXPECT_EQ(why, "missing port, expected rfc2217:HOST:PORT");
    // The form's name is an argument: it must match the start of the path and also appears in the
    // reason, so the user is told the form that was wanted.
    EXPECT_FALSE(platform::parse_server_path("tcp:host:1", "rfc2217", host, port, why));
    EXPECT_EQ(why, "not a rfc2217:HOST:PORT address");
}
