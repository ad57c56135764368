/*
 * Copies the built-in image into the caller's buffer with two zero bytes added, and returns the
 * image's length rather than the buffer's.
 */
#include "firmware/image_resource.h"

#include "firmware/embedded_image.h"

namespace tq58n::firmware {

std::size_t ReadImageResource(std::vector<std::uint8_t>& buffer) {
    buffer.clear();
    const std::span<const std::uint8_t> image = embedded::image();
    if (image.empty()) return 0;
    buffer.assign(image.begin(), image.end());
    buffer.resize(image.size() + 2, 0);
    return image.size();
}

}  // namespace tq58n::firmware
