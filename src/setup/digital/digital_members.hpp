#pragma once
// What each digital I/O model shows and switches: its labels, how its data bytes are drawn, where a
// failed read is told, and its outputs. One design runs them all.
#include <cstdint>
#include <span>

#include "model/module_table.hpp"

// The data bytes of the last digital data read; the output pages switch bits of this copy.
struct DigitalData {
    std::uint8_t bytes[3] = {0, 0, 0};
};

struct ScreenLabel {
    int x, y;
    const char* text;
};

// Where an output's bit sits in the data bytes.
struct OutputBit {
    int byte, bit;
};

struct DigitalOutputs {
    int count = 0;  // 0: the model has no output page
    OutputBit (*place)(int channel) = nullptr;
    // Draws the channel's state, highlighted (white on red) when it is the current one.
    void (*draw)(const DigitalData& data, int channel, bool current) = nullptr;
    int timeout = 0;                   // TimeoutCount of the output command (and of the page's reads)
    bool reads_while_waiting = false;  // the page reads the module between keys
    bool repeats_until_acknowledged = false;
    const char* help1 = nullptr;
    // After a read on a page that reads (the inputs and the bytes, not the outputs being switched).
    void (*refresh)(const DigitalData& data) = nullptr;
};

struct DigitalMember {
    ModelCode model;
    const char* title;  // null: "TAVO-<name> Setup Program"
    std::span<const ScreenLabel> labels;
    int reading_timeout;
    void (*show)(const DigitalData& data);  // after a successful read
    int error_x, error_y;                   // "comm error" after a failed one
    DigitalOutputs outputs;
};

// The member of a model code; null for a model that is not a digital I/O module.
const DigitalMember* find_digital_member(ModelCode model);

// One digital data read from `address` with the given TimeoutCount into data; show draws it, a failure
// writes "comm error" at the member's place and leaves the bytes as they were.
void read_digital_data(int address, const DigitalMember& member, DigitalData& data, int timeout,
                       void (*show)(const DigitalData&));
