// --mqtt URLs: what the gateway connects to, what its log shows, and what ps is left with.
#include <gtest/gtest.h>

#include <string>

#include "serve/message_queue.hpp"
#include "serve/mqtt_url.hpp"

namespace {

struct UrlCase {
    const char* url;
    bool tls;
    const char* user;
    const char* password;
    bool has_password;
    const char* host;
    int port;
    const char* prefix;
    const char* shown;
};

const UrlCase kGood[] = {
    {"mqtt://broker/plant", false, "", "", false, "broker", 1883, "plant", "mqtt://broker:1883/plant"},
    {"mqtts://broker/plant", true, "", "", false, "broker", 8883, "plant", "mqtts://broker:8883/plant"},
    {"mqtt://10.0.0.5:1884/site/line1", false, "", "", false, "10.0.0.5", 1884, "site/line1",
     "mqtt://10.0.0.5:1884/site/line1"},
    {"mqtt://gw@broker/p", false, "gw", "", false, "broker", 1883, "p", "mqtt://gw@broker:1883/p"},
    {"mqtt://gw:s3cret@broker:1999/p", false, "gw", "s3cret", true, "broker", 1999, "p", "mqtt://gw:***@broker:1999/p"},
    {"mqtt://gw:@broker/p", false, "gw", "", true, "broker", 1883, "p", "mqtt://gw:***@broker:1883/p"},
    // Escapes for the characters that delimit the parts; the last '@' ends the user part.
    {"mqtt://g%40w:p%3Aa%25ss@broker/p", false, "g@w", "p:a%ss", true, "broker", 1883, "p",
     "mqtt://g@w:***@broker:1883/p"},
    {"mqtt://gw:a@b@broker/p", false, "gw", "a@b", true, "broker", 1883, "p", "mqtt://gw:***@broker:1883/p"},
    {"mqtts://[::1]:8884/p", true, "", "", false, "::1", 8884, "p", "mqtts://[::1]:8884/p"},
};

TEST(ServeMqttUrl, GoodUrlsGiveTheirParts)
{
    for (const UrlCase& c : kGood) {
        MqttTarget t;
        std::string why;
        ASSERT_TRUE(parse_mqtt_url(c.url, t, why)) << c.url << ": " << why;
        EXPECT_EQ(t.tls, c.tls) << c.url;
        EXPECT_EQ(t.user, c.user) << c.url;
        EXPECT_EQ(t.password, c.password) << c.url;
        EXPECT_EQ(t.has_password, c.has_password) << c.url;
        EXPECT_EQ(t.host, c.host) << c.url;
        EXPECT_EQ(t.port, c.port) << c.url;
        EXPECT_EQ(t.prefix, c.prefix) << c.url;
        EXPECT_EQ(shown_url(t), c.shown) << c.url;
    }
}

TEST(ServeMqttUrl, BadUrlsAreRefusedWithTheirReason)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://broker/plant", "the MQTT URL must start with mqtt:// or mqtts://"},
        {"broker/plant", "the MQTT URL must start with mqtt:// or mqtts://"},
        {"mqtt://broker", "the MQTT URL needs a topic prefix: mqtt://HOST/PREFIX"},
        {"mqtt://broker/", "bad topic prefix in the MQTT URL (not empty, no '+', '#' or empty level)"},
        {"mqtt://broker/a/", "bad topic prefix in the MQTT URL (not empty, no '+', '#' or empty level)"},
        {"mqtt://broker/a//b", "bad topic prefix in the MQTT URL (not empty, no '+', '#' or empty level)"},
        {"mqtt://broker/a/#", "bad topic prefix in the MQTT URL (not empty, no '+', '#' or empty level)"},
        {"mqtt://broker/+", "bad topic prefix in the MQTT URL (not empty, no '+', '#' or empty level)"},
        {"mqtt:///plant", "the MQTT URL has no host"},
        {"mqtt://:1883/plant", "the MQTT URL has no host"},
        {"mqtt://broker:/plant", "bad port in the MQTT URL (1 to 65535)"},
        {"mqtt://broker:0/plant", "bad port in the MQTT URL (1 to 65535)"},
        {"mqtt://broker:65536/plant", "bad port in the MQTT URL (1 to 65535)"},
        {"mqtt://broker:18x3/plant", "bad port in the MQTT URL (1 to 65535)"},
        {"mqtt://[::1/plant", "bad host in the MQTT URL"},
        {"mqtt://[::1]x/plant", "bad host in the MQTT URL"},
        {"mqtt://:pw@broker/plant", "bad user name in the MQTT URL"},
        {"mqtt://u%4@broker/plant", "bad user name in the MQTT URL"},
        {"mqtt://u:p%zz@broker/plant", "bad password in the MQTT URL"},
    };
    for (const auto& [url, reason] : cases) {
        MqttTarget t;
        std::string why;
        EXPECT_FALSE(parse_mqtt_url(url, t, why)) << url;
        EXPECT_EQ(why, reason) << url;
    }
}

// The argument as ps shows it afterwards.
TEST(ServeMqttUrl, PasswordIsWipedFromTheArgumentInPlace)
{
    const struct {
        const char* arg;
        bool wiped;
        const char* after;
    } cases[] = {
        {"mqtt://gw:s3cret@broker/p", true, "mqtt://gw:******@broker/p"},
        {"--mqtt=mqtts://gw:s3cret@broker:8883/p", true, "--mqtt=mqtts://gw:******@broker:8883/p"},
        {"mqtt://gw:a@b@broker/p", true, "mqtt://gw:***@broker/p"},
        {"mqtt://gw@broker/p", false, "mqtt://gw@broker/p"},
        {"mqtt://broker:1883/p", false, "mqtt://broker:1883/p"},
        {"mqtt://broker/p@q:r", false, "mqtt://broker/p@q:r"},  // an '@' in the prefix is no user part
        {"mqtt://gw:@broker/p", false, "mqtt://gw:@broker/p"},
        {"--trace=u:p@x", false, "--trace=u:p@x"},
    };
    for (const auto& c : cases) {
        std::string arg = c.arg;
        EXPECT_EQ(wipe_url_password(arg.data()), c.wiped) << c.arg;
        EXPECT_EQ(arg, c.after);
    }
}

TEST(ServeMessageQueue, FullQueueDropsTheOldestAndCountsThem)
{
    MessageQueue q(3);
    for (int i = 1; i <= 5; ++i) q.push({"t/" + std::to_string(i), "p" + std::to_string(i)});
    EXPECT_EQ(q.size(), 3u);
    EXPECT_EQ(q.take_dropped(), 2);
    EXPECT_EQ(q.take_dropped(), 0);  // told once
    const auto kept = q.take();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].topic, "t/3");
    EXPECT_EQ(kept[2].payload, "p5");
    EXPECT_EQ(q.size(), 0u);
    q.push({"t/6", "p6"});
    q.push({"t/7", "p7"});
    q.push({"t/8", "p8"});
    q.push({"t/9", "p9"});
    EXPECT_EQ(q.take_dropped(), 1);
    EXPECT_EQ(q.dropped_total(), 3);
    EXPECT_EQ(q.take().front().topic, "t/7");
}

}  // namespace
