#pragma once
// The setup program of the four-channel analog output module (6844).
#include <string>

#include "shell/setup_skeleton.hpp"

// Runs the program for the session's module until Esc in its tab menu.
void four_channel_output_setup(SetupSession& session);

// Where channel c (0..3) sits: labels at label_x, range and slew texts at text_x, the value at
// value_x; its three rows from `row`.
struct ChannelPlace {
    int label_x, text_x, value_x, row;
};
ChannelPlace channel_place(int channel);

// Reads channel c's output value and shows it at its place: live (white on blue, "comm error" with
// the unit) or edit (white on red, "comm error" alone). Whether it was read, with its text.
bool show_channel_value(int address, int channel, bool edit, std::string& text);

// Writes channel c's range and configuration byte of the session's working copy from its old address
// as its new one, with the module's baud rate. The
// checksum of the working copy travels in bit 6 of that byte (the module takes it, and its change,
// only with INIT* grounded), so the byte of every channel in the record carries it too. After the
// acknowledgement and the wait, the module's name is read until it answers and the channel's
// configuration is read back into the copy, which then goes into the module table: what the table
// says is what the module holds. 1 on success; 0 after a refusal (table unchanged), a read-back that
// differs from what was sent, or a module that acknowledged but never answered again.
int write_channel_configuration(SetupSession& session, int channel);

// The pages behind the tabs.
void edit_four_channel_module_setting(SetupSession& session);
void edit_channel_output(SetupSession& session);
void edit_channel_setting(SetupSession& session);
