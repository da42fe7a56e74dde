#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace qd {

class Texture;

// The OpenGL copies of the user interface's pictures. A picture is uploaded the first time it
// is drawn and again whenever its version moves on (its owner applied new pixels); a copy not
// drawn for a while, or whose picture is gone, is deleted.
class GlTextureCache {
public:
    GlTextureCache() = default;
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;
    // Needs the context the textures were made in to be current.
    ~GlTextureCache();

    // The GL texture holding the picture's current pixels; 0 for an empty picture.
    unsigned int Get(const std::shared_ptr<Texture>& texture);
    // Called once per drawn frame, after drawing.
    void EndFrame();
    void Clear();

    std::size_t Size() const { return entries_.size(); }
    std::uint64_t Uploads() const { return uploads_; }

private:
    struct Entry {
        std::weak_ptr<Texture> picture;
        unsigned int name = 0;
        std::uint64_t version = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    void Upload(Entry& entry, const Texture& texture);

    std::unordered_map<const Texture*, Entry> entries_;
    std::uint64_t frame_ = 0;
    std::uint64_t uploads_ = 0;
};

}  // namespace qd
