#pragma once

#include <string>
#include <vector>

struct ImFont;

namespace qd {

// The faces labels are drawn with, baked into the current Dear ImGui context's font atlas at a
// few sizes each, with the letters of every language the game speaks (Latin with its
// extensions, Cyrillic). A label takes the nearest baked size and scales it.
class UiFonts {
public:
    // Before the atlas is built. Without the font files the labels fall back to the atlas's
    // built-in face (plain ASCII) and `error` says why.
    bool Load(std::string& error);
    ImFont* Pick(bool bold, float pixels) const;
    // Labels larger than this are better drawn as pictures than scaled up from the atlas.
    static float LargestSharp();

    // The sizes baked, in pixels, smallest first.
    static const std::vector<float>& Sizes();

private:
    std::vector<unsigned char> regularBytes_;
    std::vector<unsigned char> boldBytes_;
    std::vector<ImFont*> regular_;
    std::vector<ImFont*> bold_;
};

}  // namespace qd
