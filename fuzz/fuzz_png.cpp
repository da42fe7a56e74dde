// A map picture from the profile's folder: decoded within its limits, or refused, never grown
// past what its header allows.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qd::Texture::PngLimits limits{384, 216, std::size_t{1} << 20};
    std::string error;
    const std::shared_ptr<qd::Texture> picture = qd::Texture::DecodePng(data, size, limits, "picture.png", &error);
    if (picture && (picture->Width() > limits.maxWidth || picture->Height() > limits.maxHeight)) std::abort();
    if (!picture && error.empty()) std::abort();
    return 0;
}
