#pragma once
// Text from outside the program (replies, file lines, paths, arguments) as it may reach a terminal or a
// trace: a byte of it can never move the cursor, clear the screen or pass for one of our own marks.
#include <string>
#include <string_view>

namespace platform {

// Bytes as one readable line: printable ASCII as itself, everything else as <0D>, <13>, <F8>, and '<'
// itself as <3C>.
std::string printable(std::string_view bytes);

}  // namespace platform
