#pragma once
// One setting command of a setup page without its screen: the command, the module's busy time, then
// the configuration read back as after a configuration write.
#include <functional>

enum class SettingStep { done, refused, silent, abandoned };

// The command with TimeoutCount 20; when the module took it, pause_units of busy time and the read-back
// at `from` (00 for a module in its INIT* state). fail_line1 is told when the read-back runs out
// (null: nobody is told); a refusal is the caller's to report.
SettingStep run_setting_step(const std::function<int()>& command, int pause_units, int from, const char* fail_line1);
