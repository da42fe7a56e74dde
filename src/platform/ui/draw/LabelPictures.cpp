#include "platform/ui/draw/LabelPictures.h"

#include <algorithm>

#include "platform/math/Color.h"
#include "platform/ui/TextPicture.h"
#include "platform/ui/Texture.h"

namespace qd {

namespace {

// A label that changes every frame (a clock) leaves one picture per value behind; a second's
// worth is plenty to keep the steady ones.
constexpr std::uint64_t kKeepFrames = 60;

}  // namespace

std::shared_ptr<Texture> LabelPictures::Get(const std::string& line, int pixelHeight, bool bold) {
    // Above the largest picture every size is the same picture: a label growing frame by frame
    // must not leave one behind per size.
    pixelHeight = std::min(pixelHeight, TextPicture::kLargestLineHeight);
    std::string key = std::to_string(pixelHeight) + (bold ? "b:" : "n:") + line;
    auto it = lines_.find(key);
    if (it == lines_.end())
        it = lines_.emplace(std::move(key), Entry{TextPicture::Render(line, pixelHeight, Color::White(), bold), 0})
                 .first;
    it->second.lastUsed = frame_;
    return it->second.picture;
}

void LabelPictures::EndFrame() {
    for (auto it = lines_.begin(); it != lines_.end();) {
        it = frame_ - it->second.lastUsed > kKeepFrames ? lines_.erase(it) : std::next(it);
    }
    ++frame_;
}

}  // namespace qd
