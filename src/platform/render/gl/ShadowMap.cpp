/*
 * Keeps the cascades in one wide depth texture and redraws them one square at a time. Create must
 * succeed before Begin, which uses the stored GL table and framebuffer unchecked. Fit touches no
 * object state: its matrices match the atlas only if it is given the same size and cascade count
 * as Create. The GL table is kept by pointer and used again on destruction, so it must outlive the
 * map.
 */
#include "platform/render/gl/ShadowMap.h"

#include <cmath>

#include "platform/math/Quaternion.h"

namespace qd {

ShadowMap::~ShadowMap() { Release(); }

// Zeroing the names makes a second call harmless and turns Ready() false; the size and cascade
// count keep their old values.
void ShadowMap::Release() {
    if (!gl_) return;
    if (framebuffer_) gl_->DeleteFramebuffers(1, &framebuffer_);
    if (texture_) gl_->DeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
}

bool ShadowMap::Create(const GlApi& gl, int size, int cascades) {
    Release();
    gl_ = &gl;
    size_ = size;
    cascades_ = cascades;
    gl.GenTextures(1, &texture_);
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size * cascades, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                  nullptr);
    // Compared as it is read, filtered across four texels: every lookup is already a small PCF.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.GenFramebuffers(1, &framebuffer_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // There is no colour attachment, so colour output and reads are switched off; desktop GL may
    // otherwise call the framebuffer incomplete.
    gl.DrawBuffer(GL_NONE);
    gl.ReadBuffer(GL_NONE);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) Release();
    return complete;
}

ShadowMap::Cascade ShadowMap::Fit(Vector3 centre, float radius, float depth, Vector3 towardsSun, int size, int index,
                                  int cascades) {
    const Vector3 along = towardsSun * -1.0f;
    // Any up that is not the light itself; the sun never stands at the zenith here, but a
    // scene's own light might.
    const Vector3 up = std::fabs(along.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
    const Quaternion turn = Quaternion::LookRotation(along, up);
    // The view only rotates, with its eye at the world origin. Were it placed at `centre`, the
    // snapping below would have no fixed grid to hold to.
    Matrix4 view = Matrix4::View(Vector3::Zero(), turn);
    // Snap the centre to the texel grid in light space.
    const float texel = 2.0f * radius / static_cast<float>(size);
    Vector3 c = view.TransformPoint(centre);
    // With radius 50 and size 1000 a texel is 0.1, so 12.34 becomes 12.3. Depth needs no snapping,
    // as it does not move the texel grid.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    Matrix4 ortho;
    ortho.m[0] = 1.0f / radius;
    ortho.m[5] = 1.0f / radius;
    ortho.m[10] = 1.0f / depth;
    ortho.m[12] = -c.x / radius;
    ortho.m[13] = -c.y / radius;
    ortho.m[14] = -c.z / depth;
    Cascade out;
    out.radius = radius;
    out.lightViewProjection = ortho * view;
    // Clip space to this cascade's square of the atlas, depth to 0..1.
    Matrix4 bias;
    const float share = 1.0f / static_cast<float>(cascades);
    bias.m[0] = 0.5f * share;
    bias.m[5] = 0.5f;
    bias.m[10] = 0.5f;
    // For index 1 of 2, the scale is 0.25 and the offset 0.75, so clip x from -1 to 1 lands on 0.5
    // to 1.
    bias.m[12] = (0.5f + static_cast<float>(index)) * share;
    bias.m[13] = 0.5f;
    bias.m[14] = 0.5f;
    out.toTexture = bias * out.lightViewProjection;
    return out;
}

void ShadowMap::Begin(int index) {
    gl_->BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_->Viewport(index * size_, 0, size_, size_);
    // A clear ignores the viewport but obeys the scissor, which is what spares the neighbouring
    // cascades. The framebuffer stays bound for the caller's draws.
    gl_->Enable(GL_SCISSOR_TEST);
    gl_->Scissor(index * size_, 0, size_, size_);
    gl_->Clear(GL_DEPTH_BUFFER_BIT);
    gl_->Disable(GL_SCISSOR_TEST);
}

}  // namespace qd
