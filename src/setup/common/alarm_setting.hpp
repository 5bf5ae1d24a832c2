#pragma once
// The alarm page of the single-channel input modules (6831, 6832, 6834D): alarm mode, the two limits,
// and the requests to clear a latched alarm and the event counter; then their write to the module.
#include "shell/setup_skeleton.hpp"

// The page for the session's module over its working copy, then its write step. Both clear requests
// are back to "No" when it returns, whether anything was written or not.
void edit_alarm_setting(SetupSession& session);

// The write step alone: the summary, the EEPROM question, and on y the alarm commands in order, each
// followed by a bounded read-back. The module table's record takes what the module accepted.
void write_alarm_setting(const SetupSession& session, int clear_latch, int clear_counter);
