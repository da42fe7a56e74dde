/*
 * Mirrors pictures into OpenGL textures and drops the copies that are no longer needed. Get finds
 * or makes the entry for a picture, uploads when its content is out of date and stamps it with the
 * current frame. EndFrame uses those stamps to delete old copies, then advances the frame counter.
 * Uploading and deleting call OpenGL, so the owning context must be current.
 */
#include "platform/ui/draw/GlTextureCache.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "platform/ui/Texture.h"

namespace qd {

namespace {

// Frames a copy may go undrawn before it is deleted: a screen shown again soon after (a menu
// toggled) keeps its pictures.
constexpr std::uint64_t kKeepFrames = 600;

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

GlTextureCache::~GlTextureCache() { Clear(); }

void GlTextureCache::Clear() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.name);
    entries_.clear();
}

unsigned int GlTextureCache::Get(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return 0;
    auto [it, added] = entries_.try_emplace(texture.get());
    Entry& entry = it->second;
    // Another picture may have been made where a deleted one lived.
    const bool same = !added && entry.picture.lock() == texture;
    // A new entry has name 0 and uploads here. Version() runs a pending painter first, so the
    // number compared already includes the painter's Apply calls.
    if (!same || entry.version != texture->Version() || entry.name == 0) {
        entry.picture = texture;
        Upload(entry, *texture);
    }
    entry.lastUsed = frame_;
    return entry.name;
}

void GlTextureCache::Upload(Entry& entry, const Texture& texture) {
    const int w = texture.Width();
    const int h = texture.Height();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Rows from the bottom in both: GL's first row is the bottom one too.
    const std::vector<Color> pixels = texture.GetPixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        bytes[i * 4 + 0] = ToByte(pixels[i].r);
        bytes[i * 4 + 1] = ToByte(pixels[i].g);
        bytes[i * 4 + 2] = ToByte(pixels[i].b);
        bytes[i * 4 + 3] = ToByte(pixels[i].a);
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    // An entry taken over by another picture at the same address keeps its GL name, so the old
    // texture is refilled rather than leaked.
    if (entry.name == 0) glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Storage of the same size is reused. A new entry has size 0 and Get refuses empty pictures,
    // so a first upload takes the other branch.
    if (entry.width == w && entry.height == h) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    } else {
        // Only level 0 is supplied, and GL's default minifying filter expects mipmaps, so without
        // this the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    entry.version = texture.Version();
    entry.width = w;
    entry.height = h;
    ++uploads_;
}

void GlTextureCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        // lastUsed never exceeds frame_, so the unsigned difference cannot wrap. A copy last drawn
        // in frame 10 survives frame 610 and goes at the end of 611.
        if (entry.picture.expired() || frame_ - entry.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &entry.name);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace qd
