#include "test_images.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/replacing_file.hpp"

namespace sim {

std::vector<std::uint8_t> test_image(const std::string& name, std::size_t bytes)
{
    std::vector<std::uint8_t> image(bytes);
    // Letters only: another module of the network, hearing the blocks too, never finds a command in
    // them. The letter is the block's number, so that a block out of place shows.
    for (std::size_t i = 0; i < bytes; ++i) image[i] = std::uint8_t('A' + i / 128 % 26);
    const std::string head = name + " test image ";
    std::memcpy(image.data(), head.data(), std::min(head.size(), bytes));
    return image;
}

bool write_test_images(const std::string& dir, std::string& why)
{
    for (const auto& [name, bytes] :
         {std::pair{"download.img", kFirstImageBytes}, std::pair{"rsrom.img", kFirmwareBytes}}) {
        const std::string path = dir + "/" + name;
        const std::vector<std::uint8_t> image = test_image(name, bytes);
        platform::ReplacingFile file(path);
        if (!file.is_open() || std::fwrite(image.data(), 1, image.size(), file.file()) != image.size() ||
            !file.commit()) {
            why = "cannot write '" + path + "': " + (file.error().empty() ? std::strerror(errno) : file.error());
            return false;
        }
    }
    return true;
}

}  // namespace sim
