// tavo-util --scan --all-rates and --format json against the simulated network on the virtual clock.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "batch/all_rates_scan.hpp"
#include "batch/module_json.hpp"
#include "batch/scan_json.hpp"
#include "batch/stop_request.hpp"
#include "network/link_settings.hpp"
#include "network/scan_mode.hpp"
#include "screen/network_fixture.hpp"
#include "screen/stream_text.hpp"

namespace {

using network_test::NetworkTest;

using test_files::contents;

// Modules at five rates; the one in INIT* state answers at 9600 whatever its configured rate.
constexpr const char* kSeveralRates =
    "model=6831 address=0x05 range=0x0E\n"
    "model=6838 address=0x07 range=0x0F baud=1200 checksum=on\n"
    "model=6831 address=0x12 range=0x05 baud=38400 init=on\n"
    "model=6832 address=0x15 range=0x09 baud=19200\n"
    "model=6841 address=0x1A range=0x30 baud=115200\n";

// Sets up an all-rates scan up to address 20H, which takes in the highest module used here, 1AH.
// Of the four port paths the first, sim1, is the one the messages name as COM1. The out and err
// streams belong to the fixture and are closed by its destructor.
class AllRatesTest : public NetworkTest {
protected:
    AllRatesTest()
    {
        cl.com_paths = {"sim1", "/dev/held", "/dev/absent", "sim4"};
        cl.scan = cl.all_rates = true;
        cl.highest = 0x20;
    }
    ~AllRatesTest() override
    {
        std::fclose(out);
        std::fclose(err);
    }
    // Returns the exit status. The default is an empty StopCheck; the fixture's tests that use
    // run() pass no other.
    int run(const StopCheck& stop = {}) { return run_all_rates_mode(cl, out, err, stop); }

    CommandLine cl;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
};

TEST_F(AllRatesTest, EachModuleAtItsOwnRate)
{
    use_network(kSeveralRates);
    EXPECT_EQ(run(), 0);
    // The first column is the rate a module answered at and the fifth its configured rate. They
    // differ for 12H alone, which is in INIT* state: it answers at 9600 though set to 38400. Rows
    // follow the order of the search, so at 9600 that module comes before 05H.
    EXPECT_EQ(contents(out),
              "1200      7(07H)  6838   T/C Type K            1200    Engineering unit  Enable\n"
              "9600     18(12H)  6831   +/-2.5V               38400   Engineering unit  Disable  INIT*\n"
              "9600      5(05H)  6831   T/C Type J            9600    Engineering unit  Disable\n"
              "19200    21(15H)  6832   +/-5V                 19200   Engineering unit  Disable\n"
              "115200   26(1AH)  6841   0 to 20 mA output     115200  Engineering unit  Disable\n");
    EXPECT_EQ(contents(err), "");
}

TEST_F(AllRatesTest, EmptyNetworkIsExitOne)
{
    // No network text is loaded here. The message goes to err and out stays empty, so a caller
    // reading the list gets no stray text.
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(contents(out), "");
    EXPECT_EQ(contents(err), "tavo-util: no modules found on COM1 (sim1) at any rate\n");
}

// A line that keeps one rate whatever is set (a TCP link): the module answers at every rate and is
// listed once, at the first.
TEST_F(AllRatesTest, ModuleAnsweringAtEveryRateIsListedOnce)
{
    use_network("model=6831 address=0x05 range=0x0E\n");
    // The opener ignores the path and the rate it is asked for and returns a port at 9600 each
    // time, so the module is heard at whatever rate the search sets.
    platform::set_port_opener(
        [this](const std::string&, long, std::string&) { return platform::make_sim_port(*net, 9600); });
    // Address 6 is enough to take in the module at 05H and keeps the eight passes short.
    cl.highest = 6;
    cl.format = ScanFormat::json;
    EXPECT_EQ(run(), 0);
    const auto list = nlohmann::json::parse(contents(out));
    ASSERT_EQ(list.size(), 1u);
    // The first answer gives the entry its rate; the seven later ones go into also_at and into the
    // message on err, and the list keeps one entry.
    EXPECT_EQ(list[0]["rate"], 1200);
    EXPECT_EQ(list[0]["also_at"], nlohmann::json({2400, 4800, 9600, 19200, 38400, 57600, 115200}));
    EXPECT_EQ(contents(err),
              "tavo-util: 5(05H) answered at 1200 and again at 2400, 4800, 9600, 19200, 38400, "
              "57600, 115200 baud: listed once\n");
}

// SIGINT after an address ends the search there, keeping what every rate so far found.
TEST_F(AllRatesTest, SignalStopsWithWhatWasFound)
{
    use_network(kSeveralRates);
    // Each case raises the signal at one rate and address and lists what must have been found by
    // then. At 1200 and address 3 the module at 07H has not been reached. At 9600 and address 6
    // the result holds 07H from the earlier rate, then 12H and 05H.
    struct Case {
        long rate;
        int address;
        std::string found;  // "address@rate ..."
        bool stopped;
    } cases[] = {
        {1200, 3, "", true},
        {9600, 6, "7@1200 18@9600 5@9600", true},
        {115200, 0x20, "7@1200 18@9600 5@9600 21@19200 26@115200", false},  // the last address: not partial
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        ASSERT_TRUE(open_current_line());
        // Must exist before the scan starts: it takes the SIGINT raised below, whose default
        // action would end the test process. A new object for each case also starts without a
        // signal from the previous one.
        StopRequests stop(false);
        // Serves as the scan's progress callback, so the signal arrives at an exact point of the
        // search and not after some length of time.
        const auto raise_at = [&c](long rate, int address, int) {
            if (rate == c.rate && address == c.address) std::raise(SIGINT);
        };
        const AllRatesResult r = scan_all_rates(0x20, raise_at, stop.check());
        std::string found;
        for (const auto& f : r.modules)
            found += (found.empty() ? "" : " ") + std::to_string(f.address) + "@" + std::to_string(f.rate);
        EXPECT_EQ(found, c.found);
        // A signal at the last address of the last rate leaves nothing unsearched, so stopped is
        // false there, while the rate, the address and the signal are still recorded.
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_EQ(r.stopped_rate, c.rate);
        EXPECT_EQ(r.stopped_address, c.address);
        EXPECT_EQ(stop.signal(), SIGINT);
    }
}

// --scan --format json: every field the search filled, read back from the text.
TEST_F(AllRatesTest, JsonHoldsWhatTheSearchFilled)
{
    // One module from each family with fields of its own. The 7800 names cards for slots 0 and 1
    // only; the cards expected in slots 2 and 3 are what the simulation fills in.
    use_network(
        "model=6831 address=0x05 range=0x0E checksum=on\n"
        "model=6844 address=0x06\n"
        "model=6890 address=0x08 range=0x50\n"
        "model=6834D address=0x09\n"
        "model=7800 address=0x0A slot0=7837 slot1=7844\n");
    // Turns the fixture's all-rates setting off for an ordinary scan at one rate. That rate, 9600,
    // is passed to the JSON writer by the lambda and comes back as each entry's "rate".
    cl.all_rates = false;
    cl.highest = 0x0A;
    cl.format = ScanFormat::json;
    EXPECT_EQ(run_scan_mode(cl, out, err, [](std::FILE* f) { return write_scan_json(f, 9600); }), 0);
    const auto list = nlohmann::json::parse(contents(out));
    ASSERT_EQ(list.size(), 5u);
    for (const auto& j : list) {
        SCOPED_TRACE(j.dump());
        // The shared fields are compared with the simulated module itself, so they are checked
        // against the source as well as against the fixed texts below. The null check has to stop
        // the test before m is used.
        const sim::Module* m = module_at(j["address"].get<int>());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(j["name"], m->name);
        EXPECT_EQ(j["rate"], 9600);
        EXPECT_EQ(j["baud_code"], m->baud_code);
        EXPECT_EQ(j["checksum"], m->checksum_on());
        EXPECT_EQ(j["init"], false);
    }
    // The family fields, each model its own; the 6890 did not answer its display read (-1).
    const char* expected[] = {
        R"({"address":5,"alarm":{"di":0,"do":0,"enabled":false,"high":532.0,"latch":false,"low":152.0},"baud":9600,"baud_code":6,"checksum":true,"data_format":0,"format":"Engineering unit","init":false,"integration_time":0,"io_subtype":0,"model_code":31,"name":"6831","range":"T/C Type J","range_code":14,"rate":9600,"slew_code":0,"unit":"°C"})",
        R"({"address":6,"baud":9600,"baud_code":6,"channels":[{"config":0,"range_code":48},{"config":12,"range_code":49},{"config":20,"range_code":50},{"config":0,"range_code":49}],"checksum":false,"data_format":0,"format":"Engineering unit","init":false,"integration_time":0,"io_subtype":0,"model_code":44,"name":"6844","range":"0 to 20 mA output","range_code":48,"rate":9600,"slew_code":0,"unit":"mA"})",
        R"({"address":8,"alarm":{"di":0,"do":0,"enabled":false,"latch":false,"limits":[100000,200000]},"baud":9600,"baud_code":6,"checksum":false,"counter":{"filter_on":0,"gate_level":1,"input_signal":0,"led_config":-1,"max_count":[4294967295,4294967295],"min_width":[10,10],"running":[1,0],"trigger_level":[2.4,0.8]},"data_format":0,"format":"Engineering unit","init":false,"integration_time":0,"io_subtype":0,"model_code":90,"name":"6890","range":"Counter","range_code":80,"rate":9600,"slew_code":0,"unit":""})",
        R"({"address":9,"alarm":{"di":1,"do":0,"enabled":false,"high":4.0,"latch":false,"low":-6.0},"baud":9600,"baud_code":6,"checksum":false,"data_format":0,"format":"Engineering unit","init":false,"integration_time":0,"io_subtype":0,"model_code":34,"name":"6834D","range":"+/-10V","range_code":8,"rate":9600,"scaling_limits":[0.0,0.0,10.0,100.0],"scaling_on":0,"slew_code":0,"unit":"V"})",
        R"({"address":10,"baud":9600,"baud_code":6,"checksum":false,"data_format":0,"format":"Engineering unit","init":false,"integration_time":0,"io_subtype":0,"model_code":100,"name":"7800","range":"7800 module","range_code":83,"rate":9600,"slew_code":0,"slots":[{"card":"7837","channel_mask":255,"format":0,"range_code":8,"slot":0,"type":55},{"card":"7844","channel_mask":15,"channels":[{"config":0,"range_code":49},{"config":8,"range_code":48},{"config":16,"range_code":50},{"config":0,"range_code":49}],"format":0,"range_code":49,"slot":1,"type":68},{"card":"7870","channel_mask":0,"format":0,"range_code":0,"slot":2,"type":112},{"card":"7838","channel_mask":127,"format":0,"range_code":15,"slot":3,"type":56}],"unit":""})",
    };
    // Both sides are compared as parsed values, so key order and spacing do not matter, but an
    // extra or missing field fails. The size check above keeps i within the five expected texts,
    // and the index is printed to show which module differs.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], nlohmann::json::parse(expected[i])) << i;
}

}  // namespace
