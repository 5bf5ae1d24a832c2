#pragma once
// The base unit's slot writes without their screens: the command, then the wait while the unit stores
// it. The slot pages and a restore of a backup both write through these.
#include <functional>

enum class SlotSend { accepted, refused, silent };

// $AASiATTFF for an input card, or $AASiCjATTFF for channel `channel` of an output card, with
// TimeoutCount 80. When accepted: before_wait (where a page opens its processing box), the unit's busy
// time and its name read until it answers (wait_for_slot_unit; fail_line1 when the tries run out).
SlotSend send_slot_setting(int address, int slot, int channel, bool output, int range, int config,
                           const char* fail_line1, const std::function<void()>& before_wait = {});

// $AASi5MM with TimeoutCount 80, on_refused told when the unit refused it, then its configuration read
// at `at` (00 for a unit in its INIT* state) until it answers: the unit may have taken the mask though
// its answer was lost. refused: it answered again after a refusal.
SlotSend send_slot_channel_enable(int address, int slot, int mask, int at,
                                  const std::function<void()>& on_refused = {});
