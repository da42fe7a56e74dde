#pragma once

#include "platform/render/gl/GlApi.h"

namespace qd {

// The picture the cameras draw into when the look needs more than the window's own buffer: a
// multisampled colour and depth buffer for smooth edges, and single-sampled copies of them that
// programs can read (the depth behind the water, the picture bent by the lens). The window's
// buffer gets the finished picture resolved into it, so reading its pixels stays as it was.
class FrameTarget {
public:
    FrameTarget() = default;
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;
    ~FrameTarget() { Release(); }

    // Ready for a picture of this size with up to `samples` per pixel (0 or 1: one). A context
    // that refuses that many is asked for half as many, down to one; false when even that
    // fails, and the caller draws straight into the window.
    bool Prepare(const GlApi& gl, int width, int height, int samples);
    void Release();

    void Bind() const;
    int Samples() const { return samples_; }
    // Copies of a rectangle of the drawn picture; the target is bound again afterwards.
    void CopyDepth(int x, int y, int width, int height) const;
    void CopyColour(int x, int y, int width, int height) const;
    unsigned DepthTexture() const { return depthTexture_; }
    unsigned ColourTexture() const { return colourTexture_; }
    // The whole picture into framebuffer 0.
    void Present() const;

private:
    bool Build(int samples);
    void ReleaseBuffers();
    void Blit(unsigned bits, int x, int y, int width, int height, unsigned to) const;

    const GlApi* gl_ = nullptr;
    int width_ = 0, height_ = 0, asked_ = -1, samples_ = 0;
    bool failed_ = false;
    unsigned drawn_ = 0, drawnColour_ = 0, drawnDepth_ = 0;
    unsigned copies_ = 0, colourTexture_ = 0, depthTexture_ = 0;
};

}  // namespace qd
