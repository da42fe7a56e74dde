#pragma once

#include "platform/math/Color.h"
#include "platform/render/RenderComponent.h"

namespace qd {

// A coloured outline around the models of its object and of the objects below it, where no
// nearer outline takes over (a map's ground and water are never outlined). Refresh asks the
// drawer to rebuild it after the meshes below changed.
class Outline : public RenderComponent {
public:
    static constexpr RenderList::Kind kRenderListKind = RenderList::Kind::Outline;
    Outline() : RenderComponent(kRenderListKind) {}

    Color outlineColor = Color::White();
    float outlineWidth = 2.0f;

    void Refresh() { ++refreshCount_; }
    int RefreshCount() const { return refreshCount_; }

private:
    int refreshCount_ = 0;
};

}  // namespace qd
