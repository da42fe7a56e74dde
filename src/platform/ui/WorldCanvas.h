#pragma once

#include "platform/render/RenderComponent.h"

namespace qd {

// The root of a display that hangs in the world rather than on the screen: the nickname and
// health bar over another pilot's drone. The elements below it carry a WorldRect and are drawn
// over the scene, where the main camera sees them, in their order below the root; nearer
// displays are drawn over farther ones. They take no pointer.
class WorldCanvas : public RenderComponent {
public:
    static constexpr RenderList::Kind kRenderListKind = RenderList::Kind::WorldCanvas;
    WorldCanvas() : RenderComponent(kRenderListKind) {}
};

}  // namespace qd
