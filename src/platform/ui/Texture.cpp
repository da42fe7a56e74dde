/*
 * Keeps a picture as float colours in memory and converts it to and from 8-bit RGBA PNG files.
 * Pixel access goes through Paint() first, so a picture built with a painter gets its pixels on
 * first use, while its size is known at once. Memory holds the bottom row first and PNG the top
 * row first, so loading and saving both flip the rows.
 */
#include "platform/ui/Texture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace qd {

namespace {

// Rounds to nearest, so a byte loaded as b / 255 is saved as b again; 0.5 gives 127.5 and becomes
// 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Negative sizes become 0. The pixel count uses the clamped members, which are declared, and so
// initialised, before pixels_.
Texture::Texture(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color::Clear()) {}

Texture::Texture(int width, int height, std::function<void(Texture&)> paint)
    : width_(std::max(0, width)), height_(std::max(0, height)), paint_(std::move(paint)) {}

void Texture::PaintNow() const {
    // Taken first, so that the painter's own setters find nothing left to paint. Textures are
    // only ever made non-const (shared as const afterwards), so painting one in place is sound.
    const std::function<void(Texture&)> paint = std::move(paint_);
    // A moved-from std::function may still hold a target, so it is emptied explicitly; otherwise
    // the setters called by the painter could start it again.
    paint_ = nullptr;
    // The full-size buffer must exist before the painter runs, since SetPixel indexes into it and
    // SetPixels compares lengths with it.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color::Clear());
    paint(const_cast<Texture&>(*this));
}

Color Texture::GetPixel(int x, int y) const {
    Paint();
    // Must precede the clamps, whose upper bound would be -1 for a zero width or height.
    if (pixels_.empty()) return Color::Clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture::SetPixel(int x, int y, Color color) {
    Paint();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = color;
}

void Texture::SetPixels(std::vector<Color> pixels) {
    // A pending painter runs first; left for later, it would wipe the pixels stored here.
    Paint();
    if (pixels.size() != pixels_.size()) return;
    pixels_ = std::move(pixels);
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The 4 requests RGBA whatever the file holds, hence the four-byte steps below.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read");
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(w, h);
    for (int row = 0; row < h; ++row) {
        // The file stores the top row first; ours is the bottom row first.
        const stbi_uc* src = data + static_cast<std::size_t>(h - 1 - row) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x, src += 4) {
            texture->SetPixel(x, row, {src[0] / 255.0f, src[1] / 255.0f, src[2] / 255.0f, src[3] / 255.0f});
        }
    }
    stbi_image_free(data);
    texture->Apply();
    return texture;
}

bool Texture::SavePng(const std::filesystem::path& file, std::string* error) const {
    if (width_ == 0 || height_ == 0) {
        if (error) *error = file.string() + ": empty picture";
        return false;
    }
    Paint();
    std::vector<std::uint8_t> bytes(pixels_.size() * 4);
    for (int row = 0; row < height_; ++row) {
        // With three rows, row 0 in memory goes to row 2 of the file.
        std::uint8_t* dst = bytes.data() + static_cast<std::size_t>(height_ - 1 - row) * static_cast<std::size_t>(width_) * 4;
        for (int x = 0; x < width_; ++x, dst += 4) {
            const Color c = GetPixel(x, row);
            dst[0] = ToByte(c.r);
            dst[1] = ToByte(c.g);
            dst[2] = ToByte(c.b);
            dst[3] = ToByte(c.a);
        }
    }
    if (!stbi_write_png(file.string().c_str(), width_, height_, 4, bytes.data(), width_ * 4)) {
        if (error) *error = file.string() + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace qd
