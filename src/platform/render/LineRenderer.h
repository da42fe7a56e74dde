/*
 * Holds the points, width and colour of a polyline; the base class lists it for drawing while it
 * is enabled.
 */
#pragma once

#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/RenderComponent.h"

namespace qd {

// A polyline through world points.
class LineRenderer : public RenderComponent {
public:
    static constexpr RenderList::Kind kRenderListKind = RenderList::Kind::LineRenderer;
    LineRenderer() : RenderComponent(kRenderListKind) {}

    float width = 0.1f;
    Color color;

    // Replaces the whole line. Taken by value, so a caller can move its points in without a copy.
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& GetPositions() const { return positions_; }
    int PositionCount() const { return static_cast<int>(positions_.size()); }

private:
    std::vector<Vector3> positions_;
};

}  // namespace qd
