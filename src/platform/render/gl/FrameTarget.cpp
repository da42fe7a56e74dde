/*
 * Draws go to a framebuffer backed by renderbuffers, and blits carry the result to a second
 * framebuffer backed by textures or to framebuffer 0. Prepare must come first, since it stores the
 * GL table that the other calls go through and sizes both framebuffers alike. After that, Bind
 * selects the drawing side, the copy calls refresh the textures partway through a picture, and
 * Present ends it.
 */
#include "platform/render/gl/FrameTarget.h"

#include <algorithm>

namespace qd {

bool FrameTarget::Prepare(const GlApi& gl, int width, int height, int samples) {
    // Requests of 0, 1 or less all become 0, so switching between them doesn't rebuild anything.
    samples = samples <= 1 ? 0 : samples;
    // A failure is remembered too: the same request returns false at once instead of trying the
    // allocations again on every call.
    if (gl_ == &gl && width == width_ && height == height_ && samples == asked_) return !failed_;
    // Must run before gl_ is replaced, so that the old objects are deleted through the table that
    // created them.
    Release();
    gl_ = &gl;
    width_ = width;
    height_ = height;
    asked_ = samples;
    GLint most = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &most);
    // Asking for 8 where the limit is 4 tries 4, then 2, then 0, as a count of 1 is built as 0.
    // The last attempt is always the one without multisampling.
    for (int s = std::min(samples, static_cast<int>(most));; s /= 2) {
        if (Build(s <= 1 ? 0 : s)) return true;
        ReleaseBuffers();
        if (s <= 1) break;
    }
    failed_ = true;
    return false;
}

bool FrameTarget::Build(int samples) {
    const GlApi& gl = *gl_;
    samples_ = samples;
    gl.GenRenderbuffers(1, &drawnColour_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, drawnColour_);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
    gl.GenRenderbuffers(1, &drawnDepth_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, drawnDepth_);
    // The depth texture below uses this same format, because a depth blit requires matching
    // formats on both sides.
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width_, height_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.GenFramebuffers(1, &drawn_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, drawn_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawnColour_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, drawnDepth_);
    const bool drawnOk = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    const auto texture = [&](unsigned& id, GLint format, GLenum layout, GLenum type) {
        gl.GenTextures(1, &id);
        gl.BindTexture(GL_TEXTURE_2D, id);
        gl.TexImage2D(GL_TEXTURE_2D, 0, format, width_, height_, 0, layout, type, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    // The lambda leaves its texture bound, so the filter calls that follow still apply to the
    // colour texture.
    texture(colourTexture_, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    // The lens reads between pixels.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    texture(depthTexture_, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.GenFramebuffers(1, &copies_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, copies_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture_, 0);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
    const bool copiesOk = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // A refused size or sample count shows as an error rather than an incomplete framebuffer
    // on some drivers; either way this attempt is given up.
    return drawnOk && copiesOk && gl.GetError() == GL_NO_ERROR;
}

void FrameTarget::ReleaseBuffers() {
    if (!gl_) return;
    const GlApi& gl = *gl_;
    if (drawn_) gl.DeleteFramebuffers(1, &drawn_);
    if (copies_) gl.DeleteFramebuffers(1, &copies_);
    if (drawnColour_) gl.DeleteRenderbuffers(1, &drawnColour_);
    if (drawnDepth_) gl.DeleteRenderbuffers(1, &drawnDepth_);
    if (colourTexture_) gl.DeleteTextures(1, &colourTexture_);
    if (depthTexture_) gl.DeleteTextures(1, &depthTexture_);
    // Zeroed names make a repeated release do nothing.
    drawn_ = copies_ = drawnColour_ = drawnDepth_ = colourTexture_ = depthTexture_ = 0;
    samples_ = 0;
}

void FrameTarget::Release() {
    ReleaseBuffers();
    width_ = height_ = 0;
    // No normalised request equals -1, so the next Prepare has to build afresh.
    asked_ = -1;
    failed_ = false;
}

void FrameTarget::Bind() const { gl_->BindFramebuffer(GL_FRAMEBUFFER, drawn_); }

void FrameTarget::Blit(unsigned bits, int x, int y, int width, int height, unsigned to) const {
    gl_->BindFramebuffer(GL_READ_FRAMEBUFFER, drawn_);
    gl_->BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // Source and destination rectangles are identical because a multisampled resolve can't scale,
    // and depth may only be blitted with GL_NEAREST.
    gl_->BlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, bits, GL_NEAREST);
}

void FrameTarget::CopyDepth(int x, int y, int width, int height) const {
    Blit(GL_DEPTH_BUFFER_BIT, x, y, width, height, copies_);
    Bind();
}

void FrameTarget::CopyColour(int x, int y, int width, int height) const {
    Blit(GL_COLOR_BUFFER_BIT, x, y, width, height, copies_);
    Bind();
}

void FrameTarget::Present() const {
    // Unlike the copies, this leaves framebuffer 0 bound, so Bind is needed before drawing here
    // again.
    Blit(GL_COLOR_BUFFER_BIT, 0, 0, width_, height_, 0);
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace qd
