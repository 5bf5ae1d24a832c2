#pragma once
// The pages of the 6836's menu behind "Output data" and "Alarm setting".
#include "shell/setup_skeleton.hpp"

// The four digital outputs; DO0 and DO1 stay as they are while the alarm drives them.
void edit_gauge_outputs(SetupSession& session);
// Alarm mode, limits and the clear request, then the write to the module on y.
void edit_gauge_alarm(SetupSession& session);
