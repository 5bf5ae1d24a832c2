#pragma once
// The "Output data" page of the analog output setups: the output driven with the arrow keys by the
// stepping rules, or a typed value, each sent until the module acknowledges it, within a bound.
#include <functional>
#include <string>

// One try of an output command takes up to TimeoutCount 160 (about a second): five tries ride out a
// module that is busy writing its EEPROM or calibrating (300 ms at most) several times over.
constexpr int kOutputSendTries = 5;

struct OutputDriver {
    int format = 0;  // of the value texts: 0 engineering units, 1 percent, 2 hexadecimal count
    int range = 0x30;
    // Reads the output's value text and shows the page's values in edit mode; false when the value
    // could not be read (the page then shows "comm error").
    std::function<bool(std::string& text)> refresh;
    // One output command with a value text; true when the module acknowledged it.
    std::function<bool(const std::string& text)> send;
    int typed_x = 18, typed_y = 7;  // the typed-value field, 13 wide
};

// Runs the page until Esc. The value stepped is the one last read back from the module; after a read
// that failed it stays the last value read (0 before any), so a lost reply never makes an arrow key
// drive the output from zero.
void run_output_data_page(const OutputDriver& driver);

// Sends a value text with TimeoutCount `timeout_count` for each try, at most kOutputSendTries tries;
// Esc between tries gives up. "Module does not answer" when the tries run out. True when acknowledged.
bool send_output_value(const OutputDriver& driver, const std::string& text, int timeout_count);
