#pragma once
// A pair of images for trying the base unit's firmware download against the simulated loader: not
// firmware of any unit, only bytes of the sizes the download sends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

inline constexpr std::size_t kFirstImageBytes = 170 * 128;  // "download.img": the loader's first image
inline constexpr std::size_t kFirmwareBytes = 1024 * 128;   // "rsrom.img": the firmware proper

// The image's bytes: its name and "test image " at the start, then each block's bytes the letter of
// its number (A to Z, then A again).
std::vector<std::uint8_t> test_image(const std::string& name, std::size_t bytes);

// "download.img" and "rsrom.img" in the folder `dir`, each written beside its place and renamed in
// only when whole. False with the reason (naming the file) in `why`.
bool write_test_images(const std::string& dir, std::string& why);

}  // namespace sim
