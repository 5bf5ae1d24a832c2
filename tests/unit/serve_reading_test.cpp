// The gateway's reading: the Run display's text taken apart, and the MQTT payload made of it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "serve/reading.hpp"

namespace {

struct CellCase {
    const char* channel_cell;
    const char* value_cell;
    bool reading;
    int channel;
    std::optional<double> value;
    const char* unit;
    ReadingStatus status;
};

// The texts each Run display family writes, as the --record sweep collapses them.
const CellCase kCells[] = {
    {"", "1.250 V", true, 0, 1.25, "V", ReadingStatus::ok},
    {"", "-12.3456 mV", true, 0, -12.3456, "mV", ReadingStatus::ok},
    {"2", "100.0 °C", true, 2, 100.0, "°C", ReadingStatus::ok},
    {"7", "250.5 °C", true, 7, 250.5, "°C", ReadingStatus::ok},
    {"", "100.00 %", true, 0, 100.0, "%", ReadingStatus::ok},
    {"", "12.50 Ω", true, 0, 12.5, "Ω", ReadingStatus::ok},
    {"", "0000001234 Hz", true, 0, 1234.0, "Hz", ReadingStatus::ok},
    {"", "0000004321", true, 0, 4321.0, "", ReadingStatus::ok},  // a counter: no unit
    {"", "250.0000", true, 0, 250.0, "", ReadingStatus::ok},     // scaled: no unit
    {"", "0F 00 HEX", true, 0, double(0x0F00), "HEX", ReadingStatus::ok},
    {"", "A5 HEX", true, 0, double(0xA5), "HEX", ReadingStatus::ok},
    {"", "7FFF HEX", true, 0, double(0x7FFF), "HEX", ReadingStatus::ok},
    {"", "comm error", true, 0, std::nullopt, "", ReadingStatus::comm_error},
    {"3", "under limit", true, 3, std::nullopt, "", ReadingStatus::under_limit},
    {"", "over limit", true, 0, std::nullopt, "", ReadingStatus::over_limit},
    // No reading: a multi-channel module with no channel enabled, a format that shows nothing.
    {"", "", false, 0, std::nullopt, "", ReadingStatus::ok},
    {"", "°C", false, 0, std::nullopt, "", ReadingStatus::ok},
    {"9", "1.000 V", false, 0, std::nullopt, "", ReadingStatus::ok},
    {"", "ZZ HEX", false, 0, std::nullopt, "HEX", ReadingStatus::ok},
};

TEST(ServeReading, CellsBecomeValueUnitAndStatus)
{
    for (const CellCase& c : kCells) {
        Reading r;
        r.channel = 5;  // left from an earlier reading: every field is set again
        r.unit = "old";
        EXPECT_EQ(reading_of_cells(c.channel_cell, c.value_cell, r), c.reading) << c.value_cell;
        if (!c.reading) continue;
        EXPECT_EQ(r.channel, c.channel) << c.value_cell;
        EXPECT_EQ(r.value, c.value) << c.value_cell;
        EXPECT_EQ(r.unit, c.unit) << c.value_cell;
        EXPECT_EQ(r.status, c.status) << c.value_cell;
    }
}

TEST(ServeReading, PayloadHasItsFieldsInOrderAndNullForNoValue)
{
    Reading r;
    r.address = 7;
    r.model = "6838";
    r.channel = 2;
    r.value = 100.5;
    r.unit = "°C";
    r.time = "2026-12-23T19:13:27.125Z";
    EXPECT_EQ(reading_payload(r), R"({"time":"2026-12-23T19:13:27.125Z","address":7,"model":"6838","channel":2,)"
                                  R"("value":100.5,"unit":"°C","status":"ok"})");
    r.value.reset();
    r.unit.clear();
    r.status = ReadingStatus::comm_error;
    EXPECT_EQ(reading_payload(r), R"({"time":"2026-12-23T19:13:27.125Z","address":7,"model":"6838","channel":2,)"
                                  R"("value":null,"unit":"","status":"comm error"})");
    r.value = 1.0 / 3.0;  // as many digits as the double holds, not a rounded text
    r.status = ReadingStatus::ok;
    EXPECT_NE(reading_payload(r).find(R"("value":0.3333333333333333,)"), std::string::npos) << reading_payload(r);
}

TEST(ServeReading, StatusTexts)
{
    EXPECT_STREQ(status_text(ReadingStatus::ok), "ok");
    EXPECT_STREQ(status_text(ReadingStatus::comm_error), "comm error");
    EXPECT_STREQ(status_text(ReadingStatus::under_limit), "under limit");
    EXPECT_STREQ(status_text(ReadingStatus::over_limit), "over limit");
}

}  // namespace
