#pragma once

#include "platform/math/Vector3.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/Matrix4.h"

namespace qd {

// The sun's depth pictures for one camera: one or two square cascades side by side in one
// depth texture, each an orthographic box along the sunlight fitted around the part of the view
// it serves. The near cascade hugs the camera, so a drone's shadow under it stays sharp.
class ShadowMap {
public:
    static constexpr int kMostCascades = 2;

    struct Cascade {
        Matrix4 lightViewProjection;  // world to the cascade's clip space
        Matrix4 toTexture;            // world to the atlas' texture coordinates and depth
        float radius = 0.0f;
    };

    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    // `cascades` squares of `size` texels each; false when the driver refuses the framebuffer.
    bool Create(const GlApi& gl, int size, int cascades);
    void Release();
    bool Ready() const { return framebuffer_ != 0; }
    int Size() const { return size_; }
    int Cascades() const { return cascades_; }
    unsigned Texture() const { return texture_; }

    // Cascade `index` as a box of `radius` around `centre`, `depth` deep on either side along
    // the light. The box moves in whole texels, so that the edges of shadows hold still while
    // the camera moves.
    static Cascade Fit(Vector3 centre, float radius, float depth, Vector3 towardsSun, int size, int index,
                       int cascades);

    // Binds the framebuffer with its viewport on cascade `index`, cleared; the other cascades
    // keep what they hold.
    void Begin(int index);

private:
    const GlApi* gl_ = nullptr;
    unsigned framebuffer_ = 0, texture_ = 0;
    int size_ = 0, cascades_ = 0;
};

}  // namespace qd
