#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace qd {

// A picture in memory, rows from the bottom. Pixel writes take effect for drawing at the next
// Apply, which bumps the version a renderer compares against what it uploaded.
class Texture {
public:
    Texture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Coordinates outside the picture read the nearest edge pixel.
    Color GetPixel(int x, int y) const;
    // Coordinates outside the picture are ignored, so brushes may run over the border.
    void SetPixel(int x, int y, Color color);
    // Row by row from the bottom.
    std::vector<Color> GetPixels() const { return pixels_; }
    // A list of the wrong length is ignored.
    void SetPixels(std::vector<Color> pixels);
    void Apply() { ++version_; }
    std::uint64_t Version() const { return version_; }

    // Null on failure, with the reason in `error` when given.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file, std::string* error = nullptr);
    // 8-bit RGBA. False on failure, with the reason in `error` when given.
    bool SavePng(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    int width_;
    int height_;
    std::vector<Color> pixels_;
    std::uint64_t version_ = 0;
};

}  // namespace qd
