#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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
    // A picture of a known size whose pixels `paint` makes (through the setters and Apply, as on
    // a fresh clear picture) the first time anything reads, writes or uploads them: most of the
    // game's pictures are never drawn in a run without a window, and making them all is a good
    // part of a scene's start.
    Texture(int width, int height, std::function<void(Texture&)> paint);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Coordinates outside the picture read the nearest edge pixel.
    Color GetPixel(int x, int y) const;
    // Coordinates outside the picture are ignored, so brushes may run over the border.
    void SetPixel(int x, int y, Color color);
    // Row by row from the bottom.
    std::vector<Color> GetPixels() const {
        Paint();
        return pixels_;
    }
    // A list of the wrong length is ignored.
    void SetPixels(std::vector<Color> pixels);
    void Apply() {
        Paint();
        ++version_;
    }
    std::uint64_t Version() const {
        Paint();
        return version_;
    }

    // What a picture from outside may be: its size is read from the header before anything
    // is decoded, since a small file can hold a picture of gigabytes.
    struct PngLimits {
        int maxWidth = 8192;
        int maxHeight = 8192;
        std::size_t maxFileBytes = std::size_t{64} << 20;
    };
    // Null on failure, with the reason in `error` when given.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file, std::string* error = nullptr);
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& file, const PngLimits& limits,
                                            std::string* error = nullptr);
    // The same for a file's bytes already read; `name` stands for the file in the reason.
    static std::shared_ptr<Texture> DecodePng(const unsigned char* bytes, std::size_t size, const PngLimits& limits,
                                              const std::string& name, std::string* error = nullptr);
    // 8-bit RGBA. False on failure, with the reason in `error` when given.
    bool SavePng(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    void Paint() const {
        if (paint_) PaintNow();
    }
    void PaintNow() const;

    int width_;
    int height_;
    // Filled in by the painter on first use; until then the picture is only its size.
    mutable std::vector<Color> pixels_;
    mutable std::uint64_t version_ = 0;
    mutable std::function<void(Texture&)> paint_;
};

}  // namespace qd
