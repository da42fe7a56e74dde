/*
 * Holds pictures as floating-point colours, makes deferred ones on first use, and converts them to
 * and from PNG. Pixel reads and writes first run any stored painter, so they work on a full
 * buffer. Loading passes a series of checks, on the file's length, the header's dimensions and a
 * trial unpacking of the compressed rows, before the full decode. PNG stores its top row first, so
 * loading and saving both turn the rows over.
 */
#include "platform/ui/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace qd {

namespace {

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters.
// Widening before the shift keeps the top byte out of a sign bit.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// Whether the picture's compressed rows unpack to no more than its header says they hold. The
// decoder grows its buffer for as long as the stream goes on, and a stream can unpack to a
// thousand times its length; this unpacks into a buffer of the size the header gives, once,
// and a stream that overflows it is damage.
bool RowsFitTheHeader(const unsigned char* bytes, std::size_t size, const Texture::PngLimits& limits) {
    static constexpr unsigned char kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (size < 8 || !std::equal(kSignature, kSignature + 8, bytes)) return false;
    std::vector<char> packed;
    std::uint64_t width = 0, height = 0, bitsPerPixel = 0;
    bool interlaced = false, headerless = false, header = false;
    for (std::size_t at = 8; at < size;) {
        // The decoder takes a chunk's length at its word and makes room for it before it reads:
        // a chunk must fit in what is left of the file.
        if (size - at < 12) return false;
        const std::uint32_t length = BigEndian32(bytes + at);
        // The 12 bytes are the length, type and checksum around a chunk's data. They are taken
        // from what is left, which was just found to be at least 12, and not added to a length
        // from the file, where the sum could wrap.
        if (length > size - at - 12) return false;
        const unsigned char* type = bytes + at + 4;
        const unsigned char* data = bytes + at + 8;
        // The header comes first, once, as the decoder reads it.
        if (!header && (!std::equal(type, type + 4, "IHDR") || length < 13)) return false;
        if (!header) {
            width = BigEndian32(data);
            height = BigEndian32(data + 4);
            const unsigned depth = data[8];
            const unsigned colour = data[9];
            // Greyscale and palette pictures have one value per pixel. At a depth of 8, colour
            // type 6 gives 4 * 8 = 32 bits per pixel.
            const unsigned channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
            bitsPerPixel = std::uint64_t{depth} * channels;
            interlaced = data[12] != 0;
            header = true;
        } else if (std::equal(type, type + 4, "CgBI")) {
            headerless = true;
        } else if (std::equal(type, type + 4, "IDAT")) {
            // One compressed stream may be split over several chunks at arbitrary points, so the
            // pieces are joined before unpacking.
            packed.insert(packed.end(), data, data + length);
        } else if (std::equal(type, type + 4, "IEND")) {
            break;
        }
        at += std::size_t{length} + 12;
    }
    if (width > std::uint64_t(limits.maxWidth) || height > std::uint64_t(limits.maxHeight)) return false;
    if (!header || packed.empty() || packed.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    // Each row starts with its filter byte; an interlaced picture is seven smaller ones.
    auto rows = [&](std::uint64_t w, std::uint64_t h) {
        // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes, 3 with
        // the filter byte. A pass without pixels has no rows, and so no filter bytes either.
        return w == 0 || h == 0 ? 0 : h * (1 + (w * bitsPerPixel + 7) / 8);
    };
    std::uint64_t expected = 0;
    if (!interlaced) {
        expected = rows(width, height);
    } else {
        static constexpr int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
        static constexpr int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
        for (int pass = 0; pass < 7; ++pass) {
            // Counts the columns a pass covers, rounding up. In the second pass (start 4, step 8)
            // a width of 5 gives (1 + 7) / 8 = 1. A width of 4 has none, and the comparison keeps
            // the unsigned subtraction from wrapping.
            const auto w = width > std::uint64_t(kStart[pass][0])
                               ? (width - kStart[pass][0] + kStep[pass][0] - 1) / kStep[pass][0]
                               : 0;
            const auto h = height > std::uint64_t(kStart[pass][1])
                               ? (height - kStart[pass][1] + kStep[pass][1] - 1) / kStep[pass][1]
                               : 0;
            expected += rows(w, h);
        }
    }
    // Strictly below the int maximum, because the buffer is one byte larger and its size is passed
    // as an int.
    if (expected == 0 || expected >= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    // One byte more than needed: a stream that fills it is longer than the picture.
    std::vector<char> unpacked(static_cast<std::size_t>(expected) + 1);
    const int room = static_cast<int>(unpacked.size());
    const int got =
        headerless
            ? stbi_zlib_decode_noheader_buffer(unpacked.data(), room, packed.data(), static_cast<int>(packed.size()))
            : stbi_zlib_decode_buffer(unpacked.data(), room, packed.data(), static_cast<int>(packed.size()));
    // The unpacker returns a negative number on failure, which includes running out of room. A
    // stream that comes out shorter than expected passes here and is left to the decoder.
    return got >= 0 && static_cast<std::uint64_t>(got) <= expected;
}

// Rounds to nearest, so a byte loaded as v / 255 is saved as the same byte; truncating could lose
// one to floating-point error.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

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
    // A moved-from std::function is not guaranteed to be empty, so it is cleared explicitly. Left
    // set, it would send the painter's first setter back in here.
    paint_ = nullptr;
    // The buffer must have its full size before the painter runs, since SetPixels compares lengths
    // with it.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color::Clear());
    paint(const_cast<Texture&>(*this));
}

Color Texture::GetPixel(int x, int y) const {
    Paint();
    // Without pixels a width or height is 0, and the clamp below would get an upper bound under
    // its lower one, which is undefined.
    if (pixels_.empty()) return Color::Clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture::SetPixel(int x, int y, Color color) {
    // Painting comes before the write; a painter run later would clear the buffer and lose it.
    Paint();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = color;
}

void Texture::SetPixels(std::vector<Color> pixels) {
    Paint();
    if (pixels.size() != pixels_.size()) return;
    pixels_ = std::move(pixels);
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file, std::string* error) {
    return LoadPng(file, PngLimits{}, error);
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file, const PngLimits& limits,
                                          std::string* error) {
    const std::string name = file.string();
    auto fail = [&](const std::string& why) -> std::shared_ptr<Texture> {
        if (error) *error = name + ": " + why;
        return nullptr;
    };
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) return fail("cannot read");
    std::vector<unsigned char> bytes;
    unsigned char buffer[1 << 16];
    // Stops once the limit is passed, so an oversized file costs at most one 64 KiB buffer more
    // than the limit. Counting the bytes read also covers a source whose length is not known
    // beforehand.
    while (bytes.size() <= limits.maxFileBytes) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, in.get());
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // fread returns 0 both at the end and on an error; this tells them apart, so a partial read is
    // not decoded as a whole file.
    if (std::ferror(in.get())) return fail("cannot read");
    if (bytes.size() > limits.maxFileBytes)
        return fail("larger than " + std::to_string(limits.maxFileBytes) + " bytes");
    return DecodePng(bytes.data(), bytes.size(), limits, name, error);
}

std::shared_ptr<Texture> Texture::DecodePng(const unsigned char* bytes, std::size_t size, const PngLimits& limits,
                                            const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Texture> {
        if (error) *error = name + ": " + why;
        return nullptr;
    };
    // The decoder takes its length as an int, so larger sizes are refused before the cast.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail("too large");
    const int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels))
        return fail(stbi_failure_reason() ? stbi_failure_reason() : "not a PNG picture");
    if (w < 1 || h < 1 || w > limits.maxWidth || h > limits.maxHeight)
        return fail(std::to_string(w) + "x" + std::to_string(h) + " is larger than the " +
                    std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight) +
                    " a picture here may have");
    if (!RowsFitTheHeader(bytes, size, limits)) return fail("damaged: its rows do not match its size");
    // The 4 asks for RGBA whatever the file holds, which is why the rows below are w * 4 bytes
    // apart; `channels` receives the file's own count and is not used for the layout.
    stbi_uc* data = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!data) return fail(stbi_failure_reason() ? stbi_failure_reason() : "cannot be decoded");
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
    // A deferred picture has no pixels yet, so it must be painted before the byte buffer is sized
    // from them.
    Paint();
    std::vector<std::uint8_t> bytes(pixels_.size() * 4);
    for (int row = 0; row < height_; ++row) {
        // Turned over the opposite way from loading, so a picture loaded and saved again stays
        // upright.
        std::uint8_t* dst =
            bytes.data() + static_cast<std::size_t>(height_ - 1 - row) * static_cast<std::size_t>(width_) * 4;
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
