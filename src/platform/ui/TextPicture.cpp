/*
 * Measures text, shrinks it until it fits the largest picture, and hands back a texture that draws
 * itself later. Measuring splits the UTF-8 text into lines of code points and adds up glyph
 * advances, which fixes the picture's size. That measured layout is kept with the texture's
 * painter, which walks the same lines again to place and rasterise the glyphs. The two walks share
 * scale, kerning and padding and must stay in step, or glyphs drift from the box measured for
 * them.
 */
#include "platform/ui/TextPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

// Internal linkage: the user-interface library carries its own copy of the rasteriser.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace qd {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";
constexpr int kPadding = TextPicture::kPadding;

// `info` points into `bytes`, so the two must stay together. Moving a Font keeps the vector's heap
// buffer and the pointer with it; a copy's `info` would still point into the first one's bytes.
struct Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

std::optional<Font> LoadFont(const std::filesystem::path& file) {
    // Opened at the end, so that the first tellg gives the file's size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size <= 0) return std::nullopt;
    Font font;
    // In one read: a byte at a time costs more than all the captions the font then draws.
    font.bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(font.bytes.data()), size)) return std::nullopt;
    if (font.bytes.empty() ||
        !stbtt_InitFont(&font.info, font.bytes.data(), stbtt_GetFontOffsetForIndex(font.bytes.data(), 0)))
        return std::nullopt;
    return font;
}

// Read once per process and never changed after: both styles are small and every caption wants them.
const Font* Fonts(bool bold) {
    // Both styles load on the first call, whichever is asked for. The pointer returned stays good
    // until the process shuts down, which lets a painter hold on to it. A failed load is
    // remembered too and not tried again.
    static const std::optional<Font> regular = LoadFont(TextPicture::FontFile(false));
    static const std::optional<Font> heavy = LoadFont(TextPicture::FontFile(true));
    const std::optional<Font>& font = bold ? heavy : regular;
    return font ? &*font : nullptr;
}

// Malformed bytes read as U+FFFD, one per byte, so a bad string still shows where it went wrong.
std::vector<std::vector<int>> CodepointLines(const std::string& text) {
    // Starts with one line, so empty text still has a line and the line count less one cannot wrap
    // below zero. Text ending in a newline gets an empty last line, which adds to the height.
    std::vector<std::vector<int>> lines(1);
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The lead byte's high bits give the sequence's length, and 0 marks a byte that cannot
        // start one. For C3 A9 the length is 2, the lead keeps its low five bits (3), and (3 << 6)
        // | 0x29 gives U+00E9.
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        int codepoint = 0xFFFD;
        if (length == 1) {
            codepoint = c;
        } else if (length > 1 && i + static_cast<std::size_t>(length) <= n) {
            codepoint = c & (0x7F >> length);
            for (int k = 1; k < length; ++k) {
                if ((s[i + static_cast<std::size_t>(k)] & 0xC0) != 0x80) {
                    codepoint = 0xFFFD;
                    // Steps past the lead byte alone, so the byte that broke the sequence is read
                    // again as a possible start of its own.
                    length = 1;
                    break;
                }
                codepoint = (codepoint << 6) | (s[i + static_cast<std::size_t>(k)] & 0x3F);
            }
        } else {
            length = 1;
        }
        i += static_cast<std::size_t>(length);
        if (codepoint == '\n') {
            lines.emplace_back();
        } else if (codepoint != '\r') {
            lines.back().push_back(codepoint);
        }
    }
    return lines;
}

float LineWidth(const stbtt_fontinfo& font, const std::vector<int>& line, float scale) {
    float x = 0.0f;
    int previous = 0;
    for (int codepoint : line) {
        const int glyph = stbtt_FindGlyphIndex(&font, codepoint);
        // Zero stands both for the start of a line and for the font's missing glyph, so neither is
        // kerned with what follows.
        if (previous) x += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&font, previous, glyph));
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
        x += scale * static_cast<float>(advance);
        previous = glyph;
    }
    return x;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

std::filesystem::path TextPicture::FontFile(bool bold) {
    return std::filesystem::path(kFontFolder) / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

namespace {

// Where the lines go: known from the glyphs' metrics alone, before anything is rasterised.
struct Layout {
    std::vector<std::vector<int>> lines;
    std::vector<float> widths;
    float widest = 0.0f;
    float scale = 0.0f;
    float lineAdvance = 0.0f;
    int ascent = 0;
    int width = 0;
    int height = 0;
};

Layout Lay(const stbtt_fontinfo& info, const std::string& text, int pixelHeight) {
    Layout l;
    l.scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &l.ascent, &descent, &gap);
    // The descent is negative for what lies below the baseline, so subtracting it adds to the
    // line's height.
    l.lineAdvance = l.scale * static_cast<float>(l.ascent - descent + gap);
    l.lines = CodepointLines(text);
    for (const auto& line : l.lines) {
        l.widths.push_back(LineWidth(info, line, l.scale));
        l.widest = std::max(l.widest, l.widths.back());
    }
    // Rounded up so that a fraction of a pixel still gets a column: a widest line of 41.3 gives 42
    // + 2 = 44.
    l.width = static_cast<int>(std::ceil(l.widest)) + 2 * kPadding;
    // Lines before the last take a full advance, the last one just its own height. Three lines of
    // 20 pixels with an advance of 23.5 come to 47 + 20 + 2 = 69.
    l.height = static_cast<int>(std::ceil(l.lineAdvance * static_cast<float>(l.lines.size() - 1))) + pixelHeight +
               2 * kPadding;
    return l;
}

void Rasterise(const stbtt_fontinfo& info, const Layout& layout, Color color, Texture& picture) {
    const float scale = layout.scale;
    const int width = layout.width;
    const int height = layout.height;
    // Coverage, rows from the top as the rasteriser writes them.
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    std::vector<unsigned char> glyphPixels;
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        // Measured downwards from the picture's top edge: the padding, the lines above, then the
        // ascent of this one.
        const float baseline = static_cast<float>(kPadding) + layout.lineAdvance * static_cast<float>(l) +
                               scale * static_cast<float>(layout.ascent);
        // Half of the slack goes to the left, which centres a shorter line under the widest.
        float x = static_cast<float>(kPadding) + (layout.widest - layout.widths[l]) * 0.5f;
        int previous = 0;
        for (int codepoint : layout.lines[l]) {
            const int glyph = stbtt_FindGlyphIndex(&info, codepoint);
            if (previous) x += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, glyph));
            // The pen's position is split into a whole pixel and a fraction: at 12.75 the glyph is
            // rasterised with a shift of 0.75 and placed from column 12. This keeps the spacing
            // even, where rounding each pen position would make it jitter.
            const float originX = std::floor(x);
            const float shiftX = x - originX;
            const int originY = static_cast<int>(std::lround(baseline));
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            // The box is relative to the glyph's origin with y downwards, so the part above the
            // baseline has negative y.
            stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, shiftX, 0.0f, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0;
            const int gh = y1 - y0;
            // A space has an empty box: nothing is drawn, but the pen still moves on below.
            if (gw > 0 && gh > 0) {
                glyphPixels.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
                stbtt_MakeGlyphBitmapSubpixel(&info, glyphPixels.data(), gw, gh, gw, scale, scale, shiftX, 0.0f, glyph);
                for (int gy = 0; gy < gh; ++gy) {
                    const int py = originY + y0 + gy;
                    // A glyph's ink may reach beyond its advance and so beyond the measured box;
                    // what falls outside is dropped, not written past the buffer.
                    if (py < 0 || py >= height) continue;
                    for (int gx = 0; gx < gw; ++gx) {
                        const int px = static_cast<int>(originX) + x0 + gx;
                        if (px < 0 || px >= width) continue;
                        std::uint8_t& dst = coverage[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                                                     static_cast<std::size_t>(px)];
                        // Overlapping neighbours (kerned pairs) must not darken where they meet.
                        dst = std::max(dst, glyphPixels[static_cast<std::size_t>(gy) * static_cast<std::size_t>(gw) +
                                                        static_cast<std::size_t>(gx)]);
                    }
                }
            }
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
            x += scale * static_cast<float>(advance);
            previous = glyph;
        }
    }

    std::vector<Color> pixels(coverage.size());
    const float alpha = Clamp01(color.a);
    for (int row = 0; row < height; ++row) {
        // Coverage has its top row first and Texture its bottom row first, so the rows are turned
        // over here.
        const std::size_t from = static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(width);
        const std::size_t to = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const float a = alpha * static_cast<float>(coverage[from + static_cast<std::size_t>(x)]) / 255.0f;
            pixels[to + static_cast<std::size_t>(x)] = Color(color.r, color.g, color.b, a);
        }
    }
    // SetPixels ignores a list of another length, so the texture must have been made with this
    // layout's width and height, as Render does.
    picture.SetPixels(std::move(pixels));
    picture.Apply();
}

}  // namespace

std::shared_ptr<Texture> TextPicture::Render(const std::string& text, int pixelHeight, Color color, bool bold) {
    const Font* font = Fonts(bold);
    if (!font || pixelHeight <= 0) return nullptr;
    int height = std::min(pixelHeight, kLargestLineHeight);
    Layout laid = Lay(font->info, text, height);
    // Smaller until it fits: the width and the height of the lines shrink with their height in
    // pixels, though not quite in proportion (the padding, rounding), hence the loop.
    while (height > 1 && (laid.width > kLargestWidth || laid.height > kLargestHeight)) {
        const float share = std::min(static_cast<float>(kLargestWidth) / static_cast<float>(laid.width),
                                     static_cast<float>(kLargestHeight) / static_cast<float>(laid.height));
        // The upper bound makes the height drop by at least one pixel a round, so the loop ends
        // even when rounding would leave it unchanged. A picture 4096 wide at height 100 has a
        // share of 0.5 and is measured again at 50. The loop's `height > 1` keeps the clamp's
        // bounds in order.
        height = std::clamp(static_cast<int>(static_cast<float>(height) * share), 1, height - 1);
        laid = Lay(font->info, text, height);
    }
    // Reached with a picture still too large at a height of one pixel, for instance from text with
    // thousands of lines.
    if (laid.width > kLargestWidth || laid.height > kLargestHeight) return nullptr;
    // Shared because std::function needs a callable it can copy; copies of the painter then refer
    // to one layout. The layout holds the decoded lines, so the caller's text need not outlive
    // this call.
    auto layout = std::make_shared<const Layout>(std::move(laid));
    // The glyphs are rasterised when the picture is first drawn or read; its size is known now.
    return std::make_shared<Texture>(layout->width, layout->height, [font, layout, color](Texture& picture) {
        Rasterise(font->info, *layout, color, picture);
    });
}

}  // namespace qd
