/*
 * Holds a table of plain modules with their traits and defaults, and registers a factory for each
 * row during static initialization. A factory makes a base Module and hands it to
 * apply_model_traits, which finds the row by name and copies it in. Other code can call
 * apply_model_traits on a module of its own to start from the same row.
 */
#include "simple_models.hpp"

#include <vector>

namespace sim {

namespace {

// Both ends of a span are included: {0x00, 0x06} and {0x0E, 0x14} give 14 codes. The int counter
// cannot wrap after 0xFF as a byte would.
std::vector<std::uint8_t> codes(std::initializer_list<std::pair<int, int>> spans)
{
    std::vector<std::uint8_t> v;
    for (auto [lo, hi] : spans)
        for (int c = lo; c <= hi; ++c) v.push_back(static_cast<std::uint8_t>(c));
    return v;
}

struct SimpleModel {
    const char* model;
    Traits traits;
    std::uint8_t range;   // default
    std::uint8_t format;  // default; the sub-type of a digital module
};

Traits analog(int channels, std::vector<std::uint8_t> ranges, bool alarms, bool thermo, std::uint8_t formats)
{
    Traits t;
    t.ranges = std::move(ranges);
    t.channels = channels;
    t.alarm_io = alarms;
    t.calibration = true;
    t.thermocouple = thermo;
    t.formats = formats;
    return t;
}

Traits digital(DigitalKind kind)
{
    Traits t;
    t.ranges = {0x40};
    t.digital = kind;
    return t;
}

const std::vector<SimpleModel>& models()
{
    static const auto tc_mv = codes({{0x00, 0x06}, {0x0E, 0x14}});
    static const auto volts = codes({{0x08, 0x0D}});
    // A local static, so the table is ready when the initializer below first asks for it.
    static const std::vector<SimpleModel> t = {
        {"6831", analog(1, tc_mv, true, true, 0x07), 0x0E, 0x00},
        {"6832", analog(1, volts, true, false, 0x07), 0x08, 0x00},
        {"6833", analog(1, codes({{0x20, 0x2C}}), false, false, 0x0F), 0x20, 0x00},
        {"6837", analog(8, volts, false, false, 0x07), 0x08, 0x00},
        {"6838", analog(8, tc_mv, false, true, 0x07), 0x0F, 0x00},
        {"6870", digital(DigitalKind::in7_out8), 0x40, 0},
        {"6878", digital(DigitalKind::relay4), 0x40, 1},
        {"6872", digital(DigitalKind::in8), 0x40, 2},
        {"6873", digital(DigitalKind::in16), 0x40, 3},
        {"6876", digital(DigitalKind::out16), 0x40, 4},
        {"6871", digital(DigitalKind::in16), 0x40, 5},
    };
    return t;
}

const bool registered = [] {
    for (const auto& sm : models()) {
        std::string model = sm.model;
        // The factory captures its own copy of the name, as it runs after the loop has ended.
        register_model(model, [model] {
            auto m = std::make_unique<Module>();
            apply_model_traits(*m, model);
            return m;
        });
    }
    return true;
}();

}  // namespace

bool apply_model_traits(Module& m, const std::string& model)
{
    for (const auto& sm : models()) {
        if (model != sm.model) continue;
        m.model = m.name = model;
        m.traits = sm.traits;
        m.range = sm.range;
        // Bit 0x40 of the module's present format survives and the rest comes from the row: 0x42
        // with a row value of 1 gives 0x41.
        m.format = static_cast<std::uint8_t>((m.format & 0x40) | sm.format);
        m.reset_limits();
        return true;
    }
    return false;
}

}  // namespace sim
