#pragma once
// How the run display writes one row: the columns, and the rules shared by the families.
#include <cstdint>
#include <functional>
#include <string>

// Takes a row's texts in place of the screen (the recorder's rows): column, text, alarm colours.
using RunRowSink = std::function<void(int x, const std::string& text, bool alarm)>;

// The row's main value as a number, for the trend: none when the row shows no reading.
struct RunReading {
    bool valid = false;
    double value = 0;
    std::string unit;    // as the unit column shows it, blanks cut
    int hex_digits = 0;  // 2 or 4 where the row shows the value in hexadecimal
    void set(double v, const std::string& shown_unit, int hex = 0);
};

// Writes into one data row: white on blue, the alarm texts white on red.
struct RunRow {
    int y;  // screen row
    const RunRowSink* sink = nullptr;
    RunReading* reading = nullptr;  // takes the main value where given
    void text(int x, const std::string& s) const;
    void alarm(int x, const std::string& s) const;
    void keep(double v, const std::string& unit, int hex = 0) const
    {
        if (reading) reading->set(v, unit, hex);
    }
};

constexpr int kValueColumn = 18;
constexpr int kChannelValueColumn = 20;  // multi-channel modules: the channel digit comes first
constexpr int kCounterColumn = 33;
constexpr int kAlarmColumn = 44;
constexpr int kRemarkColumn = 59;

// "    %04X     " of a value cut to 16 bits.
std::string hex_run_text(double value);

// An analog read's result (1 with a value, -2 under, -3 over range, anything else no reply) at
// column v, its label at v + 10.
void analog_value_rule(const RunRow& row, int address, int result, double value, int v);
// An output module's value text (ok: read succeeded).
void output_value_rule(const RunRow& row, int address, bool ok, const std::string& text);
// Up to three data bytes of a digital read, laid out by the module's sub-type; result -1: no reply.
void digital_rule(const RunRow& row, int address, int result, const std::uint8_t bytes[3]);

struct AlarmState {
    bool ok = false;
    int alarm_on = 0;
    int dout = 0;
    int di = 0;
};
// The DO bits and the alarm state; first and second are the texts for DO 1 and DO 2 or 3.
void alarm_rule(const RunRow& row, const AlarmState& a, const char* first, const char* second);
// The digital input value of the preceding alarm read and the event count.
void counter_rule(const RunRow& row, bool ok, int di, long count);

// One run of reads over the rows, as a display or a recording makes them. A multi-channel module's
// channel-enable read has no count of its own: it goes with the one the read before it used, carried
// from row to row; the first goes with the count in force when the run starts.
class RunSweep {
public:
    RunSweep();
    // The data columns of a row by the module's family; false when the family needs no transaction.
    bool fill(const RunRow& row, int address);

private:
    int carried_count_;
};
