#pragma once

#include <cstdint>

#include "platform/render/RenderComponent.h"
#include "platform/ui/Rect.h"

namespace qd {

// A view into the scene from its object: looking along +z, up along +y.
class Camera : public RenderComponent {
public:
    static constexpr RenderList::Kind kRenderListKind = RenderList::Kind::Camera;
    Camera() : RenderComponent(kRenderListKind) {}

    // Vertical, degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.1f;
    float farClipPlane = 2000.0f;
    // Part of the screen drawn into, normalised (0..1).
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Cameras draw in ascending depth; equal depths in the order they were switched on.
    float depth = 0.0f;
    // The object layers this camera shows, a bit each (layer n is 1 << n): every layer unless
    // told otherwise. An on-board camera leaves out the propellers it sits among.
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    // The picture bent as a short, wide lens bends it (barrel distortion): the pilot's on-board
    // view may ask for it, never a chase or a headset's view.
    bool lens = false;

    bool Shows(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer & 1u) != 0; }

    // The enabled, shown camera whose object is tagged "MainCamera", else the first enabled,
    // shown one (of those, the one that has been on longest); null when there is none.
    static Camera* Main(Scene& scene);
};

}  // namespace qd
