// The gateway's options: taken with --serve, refused without it, and their values checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/command_line.hpp"

namespace {

ParseResult parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "tavo-util");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parse_command_line(int(argv.size()), argv.data());
}

TEST(ServeCommandLine, OptionsAreTaken)
{
    ParseResult r = parse({"--serve", "--mqtt", "mqtt://b/p", "--modbus", "1502", "--interval", "250", "--highest",
                           "30", "--baud", "19200", "--mqtt-queue", "50", "--modbus-clients", "4"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.cl.serve);
    EXPECT_EQ(r.cl.mqtt_url, "mqtt://b/p");
    EXPECT_TRUE(r.cl.modbus);
    EXPECT_EQ(r.cl.modbus_host, "127.0.0.1");
    EXPECT_EQ(r.cl.modbus_port, 1502);
    EXPECT_EQ(r.cl.interval_ms, 250);
    EXPECT_EQ(r.cl.highest, 30);
    EXPECT_EQ(r.cl.baud, 19200);
    EXPECT_EQ(r.cl.mqtt_queue, 50);
    EXPECT_EQ(r.cl.modbus_clients, 4);

    r = parse({"--serve", "--mqtt=mqtts://b/p", "--mqtt-cafile", "ca.pem"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r.cl.modbus);
    EXPECT_EQ(r.cl.mqtt_cafile, "ca.pem");
    EXPECT_EQ(r.cl.mqtt_queue, 1000);
    EXPECT_EQ(r.cl.modbus_clients, 16);
    EXPECT_TRUE(r.cl.addresses.empty());

    const struct {
        const char* listen;
        const char* host;
        int port;
    } listens[] = {{"502", "127.0.0.1", 502},
                   {"0.0.0.0:502", "0.0.0.0", 502},
                   {"[::]:1502", "::", 1502},
                   {"scada-net:0", "scada-net", 0},
                   {"0x1F6", "127.0.0.1", 502}};
    for (const auto& l : listens) {
        r = parse({"--serve", "--modbus", l.listen});
        ASSERT_TRUE(r.ok) << l.listen << ": " << r.error;
        EXPECT_EQ(r.cl.modbus_host, l.host) << l.listen;
        EXPECT_EQ(r.cl.modbus_port, l.port) << l.listen;
    }

    const struct {
        const char* list;
        std::vector<int> addresses;
    } lists[] = {
        {"5", {5}}, {"5,7,9", {5, 7, 9}}, {"20-23,1", {20, 21, 22, 23, 1}}, {"0,0xFF,0x10-0x11", {0, 255, 16, 17}}};
    for (const auto& l : lists) {
        r = parse({"--serve", "--modbus", "502", "--addresses", l.list});
        ASSERT_TRUE(r.ok) << l.list << ": " << r.error;
        EXPECT_EQ(r.cl.addresses, l.addresses) << l.list;
    }
}

TEST(ServeCommandLine, WrongUseIsRefused)
{
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--serve"}, "--serve needs a sink: --mqtt URL, --modbus [HOST:]PORT or both"},
        {{"--serve", "--interval", "10"}, "--serve needs a sink: --mqtt URL, --modbus [HOST:]PORT or both"},
        {{"--mqtt", "mqtt://b/p"}, "--mqtt is used only with --serve"},
        {{"--modbus", "502"}, "--modbus is used only with --serve"},
        {{"--record", "x.csv", "--modbus", "502"}, "--modbus is used only with --serve"},
        {{"--addresses", "5"}, "--addresses is used only with --serve"},
        {{"--mqtt-cafile", "ca.pem"}, "--mqtt-cafile is used only with --serve"},
        {{"--mqtt-queue", "5"}, "--mqtt-queue is used only with --serve"},
        {{"--modbus-clients", "5"}, "--modbus-clients is used only with --serve"},
        {{"--serve", "--modbus", "502", "--mqtt-cafile", "ca.pem"}, "--mqtt-cafile is used only with --mqtt"},
        {{"--serve", "--modbus", "502", "--mqtt-queue", "5"}, "--mqtt-queue is used only with --mqtt"},
        {{"--serve", "--mqtt", "mqtt://b/p", "--modbus-clients", "5"}, "--modbus-clients is used only with --modbus"},
        {{"--serve", "--modbus", "502", "--addresses", "5", "--highest", "9"},
         "--addresses and --highest cannot be used together"},
        {{"--serve", "--modbus", "502", "--scan"},
         "choose one of --command, --scan, --record, --backup, --restore and --serve"},
        {{"--serve", "--modbus", "502", "--record", "x.csv"},
         "choose one of --command, --scan, --record, --backup, --restore and --serve"},
        {{"--serve", "--modbus", "502", "--mono"},
         "--mono is for the screen: it does nothing with --command, --scan, --record, --backup, --restore or "
         "--serve"},
        {{"--serve", "--mqtt", ""}, "empty value for --mqtt"},
        {{"--serve", "--mqtt", "mqtt://b/p", "--mqtt-cafile", ""}, "empty value for --mqtt-cafile"},
        {{"--serve", "--mqtt", "mqtt://b/p", "--mqtt-queue", "0"}, "bad queue size '0' (1 to 1000000)"},
        {{"--serve", "--mqtt", "mqtt://b/p", "--mqtt-queue", "1000001"}, "bad queue size '1000001' (1 to 1000000)"},
        {{"--serve", "--modbus", "65536"}, "bad Modbus address '65536' ([HOST:]PORT, PORT 0 to 65535)"},
        {{"--serve", "--modbus", ""}, "bad Modbus address '' ([HOST:]PORT, PORT 0 to 65535)"},
        {{"--serve", "--modbus", "host:"}, "bad Modbus address 'host:' ([HOST:]PORT, PORT 0 to 65535)"},
        {{"--serve", "--modbus", ":502"}, "bad Modbus address ':502' ([HOST:]PORT, PORT 0 to 65535)"},
        {{"--serve", "--modbus", "::1:502"}, "bad Modbus address '::1:502' ([HOST:]PORT, PORT 0 to 65535)"},
        {{"--serve", "--modbus", "502", "--modbus-clients", "0"}, "bad client count '0' (1 to 256)"},
        {{"--serve", "--modbus", "502", "--modbus-clients", "257"}, "bad client count '257' (1 to 256)"},
        {{"--serve", "--modbus", "502", "--addresses", "256"},
         "bad address list '256' (0 to 255, such as 5,7,20-23, each once)"},
        {{"--serve", "--modbus", "502", "--addresses", "5,5"},
         "bad address list '5,5' (0 to 255, such as 5,7,20-23, each once)"},
        {{"--serve", "--modbus", "502", "--addresses", "4-6,5"},
         "bad address list '4-6,5' (0 to 255, such as 5,7,20-23, each once)"},
        {{"--serve", "--modbus", "502", "--addresses", "9-3"},
         "bad address list '9-3' (0 to 255, such as 5,7,20-23, each once)"},
        {{"--serve", "--modbus", "502", "--addresses", "5,"},
         "bad address list '5,' (0 to 255, such as 5,7,20-23, each once)"},
        {{"--serve", "--modbus", "502", "--addresses", "-3"},
         "bad address list '-3' (0 to 255, such as 5,7,20-23, each once)"},
        {{"--serve", "--modbus", "502", "--addresses", ""},
         "bad address list '' (0 to 255, such as 5,7,20-23, each once)"},
    };
    for (const auto& [args, error] : cases) {
        const ParseResult r = parse(args);
        EXPECT_FALSE(r.ok) << args.back();
        EXPECT_EQ(r.error, error) << args.back();
    }
}

}  // namespace
