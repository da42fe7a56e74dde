#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace qd {

class Texture;

// Lines of large labels drawn once as pictures (white, tinted when drawn) and kept while they
// are shown: big writing stays sharp at any screen size without baking every size into the
// font atlas.
class LabelPictures {
public:
    // One line of text at `pixelHeight` (see TextPicture::Render); null without the fonts.
    std::shared_ptr<Texture> Get(const std::string& line, int pixelHeight, bool bold);
    // Called once per drawn frame: forgets the lines not drawn for a while.
    void EndFrame();
    std::size_t Size() const { return lines_.size(); }

private:
    struct Entry {
        std::shared_ptr<Texture> picture;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> lines_;
    std::uint64_t frame_ = 0;
};

}  // namespace qd
