#pragma once
// One channel configuration of the four-channel output module written without a screen: its setup
// pages and a restore of a backup both write through it.
#include <functional>

struct ModuleRecord;

// A channel's configuration as the module reports it.
struct OutputChannelSetting {
    int range = 0, baud = 0, config = 0;
};

enum class ChannelSend { accepted, refused, silent, abandoned };

// Channel c's range and configuration byte of `record` with its baud rate, from `from` (00 for a module
// in its INIT* state) as `to`, TimeoutCount 80; once acknowledged: before_wait (where a page opens its
// wait box), the module's busy time, the name read at `to` until it answers (within the read-back
// bound, nobody told when it runs out), then the channel's configuration read into `back` (`read` says
// whether it was).
ChannelSend send_output_channel(int from, int to, const ModuleRecord& record, int channel,
                                const std::function<void()>& before_wait, OutputChannelSetting& back, bool& read);
