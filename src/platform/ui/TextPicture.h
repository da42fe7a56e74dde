#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/ui/Texture.h"

namespace qd {

// Pictures made from text, for places that show a picture rather than a label (the captions
// above the on-screen sticks). Needs no display: it rasterises the game's fonts in memory.
class TextPicture {
public:
    // Transparent pixels on every side of the lines' box, for antialiased edges.
    static constexpr int kPadding = 1;
    // The largest picture drawn, in pixels: a label asked for larger gets a picture of this size
    // that the drawer stretches. A label in the world grows without bound as the camera nears it,
    // and its picture must not grow with it.
    static constexpr int kLargestLineHeight = 256;
    static constexpr int kLargestWidth = 2048;
    static constexpr int kLargestHeight = 1024;

    // `text` is UTF-8; "\n" starts a new line and lines are centred on each other. One line is
    // `pixelHeight` tall from the top of the highest glyph the font has to the bottom of the
    // lowest. The picture is as wide as the widest line, transparent around the glyphs, which
    // are `color` (its alpha scales their coverage). Lines that would not fit in the largest
    // picture are drawn smaller, so that the picture fits it. Null when the font cannot be read
    // or `pixelHeight` is not positive. The size is measured at once, the glyphs rasterised only
    // when the pixels are first wanted.
    static std::shared_ptr<Texture> Render(const std::string& text, int pixelHeight, Color color, bool bold);

    // The font files every label of the game is drawn with.
    static std::filesystem::path FontFile(bool bold);
};

}  // namespace qd
