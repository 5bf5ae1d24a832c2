/*
 * Offers the first entries of one fixed name list, so the index picked is the channel number; a
 * count outside 1 to 4 is clamped, and 0 still offers Channel 0.
 */
#include "shell/channel_choice.hpp"

#include <algorithm>

#include "shell/pick_list.hpp"

namespace {
const char* const kChannels[4] = {"Channel 0", "Channel 1", "Channel 2", "Channel 3"};
}  // namespace

int select_channel(int left, int top, int count)
{
    const int n = std::clamp(count, 1, 4);
    PickListLook look;
    look.box =
        BoxLook{left, top, 10, n + 1, Colour::Black, Colour::LightGrey, Frame::Single, Colour::Black, Colour::Black};
    return run_pick_list(look, PickItems(kChannels, std::size_t(n)), 0);
}
