#pragma once
// The fields of the module-setting pages, values at column 18: the address, and the pick-list fields
// whose value text comes from the working copy.
#include "model/module_table.hpp"
#include "shell/field_page.hpp"
#include "shell/setup_skeleton.hpp"

constexpr int kSettingColumn = 18;

// A value at column 18 of row y: white on red when it is the current field, else white on blue.
void draw_setting_value(int y, bool current, const char* text);

// The session's new address at (x, y) as "%3d(%02X" plus `unit` and ")", `blanks` after it;
// `current_blanks` after it while it is the current field. Its editor takes three digits: Enter or
// Down goes on, Up goes to the last field, Esc leaves.
Field address_setting_field(SetupSession& session, int y, char unit, int current_blanks, int x = kSettingColumn,
                            int blanks = 3);

// A pick-list field of the given kind showing text(the session's working copy).
Field pick_setting_field(SetupSession& session, int y, int kind, const char* (*text)(const ModuleRecord& copy));

// The usual baud-rate and checksum fields (kinds 2 and 3, both under the INIT* rule).
Field baud_setting_field(SetupSession& session, int y);
Field checksum_setting_field(SetupSession& session, int y);
