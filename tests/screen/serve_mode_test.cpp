// tavo-util --serve against the simulated network on the virtual clock: the readings handed to the
// sinks, the log, and a Modbus client reading what the sweep left.
#include <gtest/gtest.h>

#include <modbus/modbus.h>
#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "screen/network_fixture.hpp"
#include "serve/modbus_server.hpp"
#include "serve/serve_mode.hpp"

namespace {

using network_test::NetworkTest;

// A Reading without its time stamp, so that whole sweeps compare with one ==. The comparison of
// values is exact, and an empty value equals only another empty one.
struct Seen {
    int address;
    int channel;
    std::optional<double> value;
    std::string unit;
    ReadingStatus status;
    bool operator==(const Seen&) const = default;
};

// GoogleTest prints a mismatch through this operator, found because it shares the namespace of
// Seen. std::to_string gives six decimals: 1.25 shows as 1.250000.
std::ostream& operator<<(std::ostream& o, const Seen& s)
{
    return o << s.address << "/" << s.channel << " " << (s.value ? std::to_string(*s.value) : "null") << " " << s.unit
             << " " << status_text(s.status);
}

// Fixture with a three-module network, a command line that serves it, and a log in a temporary
// directory. A test adjusts cl or change, passes hooks(n) to run_serve_mode, then compares seen,
// times and log_text().
class ServeTest : public NetworkTest {
protected:
    ServeTest()
    {
        // Must be a writable array: mkdtemp replaces the X's in place.
        char name[] = "/tmp/serve_mode_test.XXXXXX";
        dir = ::mkdtemp(name) ? name : "";
        // Append mode matters where a test cuts the log to zero length while it is open: the next
        // write lands at the new end, not at the old offset behind a gap of zero bytes.
        err = std::fopen((dir + "/log").c_str(), "a");
        std::setvbuf(err, nullptr, _IONBF, 0);  // as standard error: the search's own lines in their place
        cl.com_paths = {"sim1", "/dev/held", "/dev/absent", "sim4"};
        cl.serve = true;
        cl.modbus = true;
        // Port 0 lets the system pick a free port; the modbus_listening hook stores the real one
        // in port.
        cl.modbus_port = 0;
        cl.highest = 9;
        cl.interval_ms = 2000;
        use_network(
            "model=6832 address=0x05 range=0x08\n"
            "model=6838 address=0x07 range=0x0F mask=0x0C\n"
            "model=6831 address=0x09 range=0x05 format=0x01\n");
        // Set after use_network, since module_at looks the module up in the network just built.
        module_at(5)->fixed_value[0] = 1.25;
        module_at(7)->fixed_value[2] = 100.0;
        module_at(9)->fixed_value[0] = 2.5;
    }
    ~ServeTest() override
    {
        std::fclose(err);
        std::filesystem::remove_all(dir);
    }

    // Hooks that end the run after the given number of sweeps. With hooks(1), stop is false while
    // done is 0 and true once after_sweep has set it to 1.
    ServeHooks hooks(long sweeps)
    {
        ServeHooks h;
        h.stop = [this, sweeps] { return done >= sweeps; };
        // Each call gives a new stamp, t1, t2 and so on, so a stamp shared by two readings would
        // show.
        h.time_stamp = [this] { return "t" + std::to_string(++stamps); };
        h.steady_ms = [this] { return steady; };
        h.after_sweep = [this](long n) {
            done = n;
            // Runs between sweeps: a fault set when n is 1 is first seen in sweep 2.
            if (change) change(n);
        };
        h.reading = [this](const Reading& r) {
            seen.push_back({r.address, r.channel, r.value, r.unit, r.status});
            // Pushed together with seen, so the same index in both vectors means the same reading.
            times.push_back(r.time);
        };
        h.modbus_listening = [this](int p) { port = p; };
        return h;
    }

    std::string log_text() const
    {
        std::ifstream in(dir + "/log");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    CommandLine cl;
    std::string dir;
    std::FILE* err = nullptr;
    long done = 0;
    int stamps = 0;
    // Stands still unless a test moves it, which makes the age of a reading exact.
    std::int64_t steady = 50'000;
    int port = -1;
    std::function<void(long)> change;
    std::vector<Seen> seen;
    std::vector<std::string> times;
};

const Seen k5{5, 0, 1.25, "V", ReadingStatus::ok};
// The mask 0x0C sets bits 2 and 3, yet one reading is expected per sweep, that of channel 2.
const Seen k7{7, 2, 100.0, "°C", ReadingStatus::ok};
// The module holds 2.5, which its format 0x01 reports as 100 percent of full scale.
const Seen k9{9, 0, 100.0, "%", ReadingStatus::ok};
const Seen k9Silent{9, 0, std::nullopt, "", ReadingStatus::comm_error};
const Seen k5Over{5, 0, std::nullopt, "", ReadingStatus::over_limit};

TEST_F(ServeTest, EverySweepsReadingsAndAModuleLostAndBack)
{
    // Module 9 is silent in sweeps 2 and 3 and answers again in sweep 4; module 5 is over its
    // limit from sweep 3 on. Two silent sweeps give a single "lost" line, and readings without a
    // value still count: 4 sweeps of 3 make 12.
    change = [this](long n) {
        if (n == 1) module_at(9)->faults.no_reply = true;
        if (n == 2) module_at(5)->fixed_value[0] = INFINITY;
        if (n == 3) module_at(9)->faults.no_reply = false;
    };
    EXPECT_EQ(run_serve_mode(cl, err, hooks(4)), 0);
    EXPECT_EQ(seen, (std::vector<Seen>{k5, k7, k9, k5, k7, k9Silent, k5Over, k7, k9Silent, k5Over, k7, k9}));
    // Each reading has the time it was taken, not its sweep's.
    ASSERT_EQ(times.size(), 12u);
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], "t" + std::to_string(i + 1));
    EXPECT_EQ(log_text(),
              "tavo-util: serving 3 modules of COM1 (sim1) at 9600 baud: Modbus TCP 127.0.0.1:" + std::to_string(port) +
                  "\n"
                  "tavo-util: module 9(09H) 6831 lost: it does not answer\n"
                  "tavo-util: module 9(09H) 6831 back\n"
                  "tavo-util: stopped after 4 sweeps, 12 readings\n");
}

TEST_F(ServeTest, AddressesListedAreReadWithoutASearch)
{
    cl.addresses = {9, 3, 5};
    EXPECT_EQ(run_serve_mode(cl, err, hooks(1)), 0);
    // The order is that of the list, not of the addresses; module 7 is on the network but not
    // listed, so it is not read.
    EXPECT_EQ(seen, (std::vector<Seen>{k9, k5}));
    EXPECT_EQ(log_text(),
              "tavo-util: no module answers at address 3\n"
              "tavo-util: serving 2 modules of COM1 (sim1) at 9600 baud: Modbus TCP 127.0.0.1:" +
                  std::to_string(port) +
                  "\n"
                  "tavo-util: stopped after 1 sweep, 2 readings\n");
}

TEST_F(ServeTest, WhatKeepsTheGatewayFromStarting)
{
    // The status is 1 when the line opens but no module answers, and 2 when the port or the MQTT
    // options are refused.
    const struct {
        std::function<void()> set;
        int status;
        std::string log;
    } cases[] = {
        {[this] { use_network(""); }, 1, "tavo-util: no modules found on COM1 (sim1) at 9600 baud\n"},
        {[this] {
             cl.addresses = {3, 4};
         },
         1,
         "tavo-util: no module answers at address 3\n"
         "tavo-util: no module answers at address 4\n"
         "tavo-util: no module answers at the addresses given on COM1 (sim1) at 9600 baud\n"},
        {[this] { cl.com_paths[0] = "/dev/held"; }, 2,
         std::string("tavo-util: cannot open COM1: /dev/held: ") + NetworkTest::kBusyReason + "\n"},
        {[this] { cl.mqtt_url = "http://broker/plant"; }, 2,
         "tavo-util: the MQTT URL must start with mqtt:// or mqtts://\n"},
        {[this] { cl.mqtt_url = "mqtt://:secret@broker/plant"; }, 2, "tavo-util: bad user name in the MQTT URL\n"},
        {[this] {
             cl.mqtt_url = "mqtt://broker/plant";
             cl.mqtt_cafile = "ca.pem";
         },
         2, "tavo-util: --mqtt-cafile is for an mqtts:// URL\n"},
    };
    for (const auto& c : cases) {
        // Starts each case from defaults, as the one before changed cl. set() must come after this
        // and use_network, or its change would be overwritten.
        cl = CommandLine{};
        cl.com_paths = {"sim1", "/dev/held", "/dev/absent", "sim4"};
        cl.serve = true;
        cl.modbus = true;
        cl.modbus_port = 0;
        cl.highest = 9;
        use_network("model=6832 address=0x05 range=0x08\n");
        c.set();
        std::filesystem::resize_file(dir + "/log", 0);
        EXPECT_EQ(run_serve_mode(cl, err, hooks(1)), c.status) << c.log;
        EXPECT_EQ(log_text(), c.log);
        // Never cleared between cases, so a reading from an earlier case would fail here too.
        EXPECT_TRUE(seen.empty());
    }
}

TEST_F(ServeTest, PasswordFromTheEnvironmentNeedsAUser)
{
    ::setenv("TAVO_MQTT_PASSWORD", "s3cret", 1);
    cl.mqtt_url = "mqtt://broker/plant";
    EXPECT_EQ(run_serve_mode(cl, err, hooks(1)), 2);
    ::unsetenv("TAVO_MQTT_PASSWORD");
    EXPECT_EQ(log_text(), "tavo-util: an MQTT password needs a user name in the URL: mqtt://USER@HOST/PREFIX\n");
}

TEST_F(ServeTest, AModbusPortInUseIsToldBeforeTheSearch)
{
    // Takes the first server's log lines, keeping them out of log_text().
    std::FILE* other = std::tmpfile();
    EventLog other_log(other);
    ModbusOptions o;
    o.port = 0;
    ModbusServer holder(o, other_log);
    std::string why;
    ASSERT_TRUE(holder.start(why)) << why;
    cl.modbus_port = holder.port();
    EXPECT_EQ(run_serve_mode(cl, err, hooks(1)), 2);
    EXPECT_EQ(log_text(), "tavo-util: Modbus TCP: cannot listen on 127.0.0.1:" + std::to_string(holder.port()) +
                              ": Address already in use\n");
    EXPECT_TRUE(opens.empty());  // the line was not even opened
    std::fclose(other);
}

TEST_F(ServeTest, StopDuringTheSearchServesNothing)
{
    ServeHooks h = hooks(1);
    int asked = 0;
    // False for six calls and true from the seventh, so the stop falls inside the search; the
    // status is still 0.
    h.stop = [&asked] { return ++asked > 6; };  // after address 5 was found
    EXPECT_EQ(run_serve_mode(cl, err, h), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(log_text(), "tavo-util: stopped during the search: nothing served\n");
}

// The gateway runs on a thread of its own and waits after each sweep until the client has looked.
TEST_F(ServeTest, ModbusClientReadsWhatTheLastSweepLeft)
{
    std::mutex lock;
    std::condition_variable turn;
    long swept = 0;
    bool go_on = false;
    ServeHooks h = hooks(2);
    // Replaces the fixture's hook, so it must set done itself or stop would never turn true.
    // Waiting gives up the lock, which lets the client thread in while the gateway stands still.
    h.after_sweep = [&](long n) {
        std::unique_lock<std::mutex> hold(lock);
        swept = n;
        done = n;
        turn.notify_all();
        turn.wait(hold, [&] { return go_on; });
        // Taken back so that the next sweep waits for a release of its own.
        go_on = false;
        if (n == 1) module_at(9)->faults.no_reply = true;
    };
    int status = -1;
    std::thread gateway([&] { status = run_serve_mode(cl, err, h); });
    auto wait_for_sweep = [&](long n) {
        std::unique_lock<std::mutex> hold(lock);
        // Testing swept rather than relying on the signal means a sweep that ended before this
        // call is not missed.
        return turn.wait_for(hold, std::chrono::seconds(60), [&] { return swept >= n; });
    };
    auto release = [&] {
        std::unique_lock<std::mutex> hold(lock);
        go_on = true;
        turn.notify_all();
    };
    modbus_t* c = nullptr;
    // Returns the registers, or one negative errno on failure; registers are never negative, so
    // the two cannot be confused.
    auto read = [&c](int unit, int first, int count) {
        std::vector<std::uint16_t> regs(static_cast<std::size_t>(count));
        modbus_set_slave(c, unit);
        if (modbus_read_input_registers(c, first, count, regs.data()) != count) return std::vector<int>{-errno};
        return std::vector<int>(regs.begin(), regs.end());
    };

    if (wait_for_sweep(1)) {
        c = modbus_new_tcp("127.0.0.1", port);
        ASSERT_EQ(modbus_connect(c), 0);
        modbus_set_response_timeout(c, 5, 0);
        // 700 ms later, which register 200 reports as 7: tenths of a second.
        steady = 50'700;  // the readings were taken at 50'000
        // 1.25 as a 32-bit float is 0x3FA00000, sent high word first.
        EXPECT_EQ(read(5, 0, 2), (std::vector<int>{0x3FA0, 0x0000}));
        EXPECT_EQ(read(5, 100, 1), (std::vector<int>{0}));
        EXPECT_EQ(read(5, 200, 1), (std::vector<int>{7}));
        // Two registers per channel: channel 2 starts at 4. 100.0 is 0x42C80000.
        EXPECT_EQ(read(7, 4, 2), (std::vector<int>{0x42C8, 0x0000}));
        EXPECT_EQ(read(7, 100, 4), (std::vector<int>{1, 1, 0, 1}));  // channel 2 the one read
        EXPECT_EQ(read(9, 0, 2), (std::vector<int>{0x42C8, 0x0000}));
        // No module 6 is served, so the answer is an exception, not empty registers.
        EXPECT_EQ(read(6, 0, 2), (std::vector<int>{-EMBXGTAR}));
        // Module 5 has channel 0 alone, in registers 0 and 1.
        EXPECT_EQ(read(5, 2, 1), (std::vector<int>{-EMBXILADD}));
        release();
    }
    if (wait_for_sweep(2)) {
        // A lost module stays readable: its value turns into NaN (0x7FC00000) and its status into
        // 1.
        EXPECT_EQ(read(9, 0, 2), (std::vector<int>{0x7FC0, 0x0000}));
        EXPECT_EQ(read(9, 100, 1), (std::vector<int>{1}));
        EXPECT_EQ(read(5, 0, 2), (std::vector<int>{0x3FA0, 0x0000}));
        release();
    }
    // Must come before status is read, as the gateway thread writes it.
    gateway.join();
    if (c) {
        modbus_close(c);
        modbus_free(c);
    }
    EXPECT_EQ(status, 0);
    // The client's line comes from the server's thread: between the others.
    const std::string log = log_text();
    EXPECT_NE(log.find("tavo-util: module 9(09H) 6831 lost: it does not answer\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" connected\n"), std::string::npos) << log;
}

}  // namespace
