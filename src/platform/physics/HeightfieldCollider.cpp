#include "platform/physics/HeightfieldCollider.h"

#include <utility>

#include "platform/core/Transform.h"

namespace qd {

void HeightfieldCollider::SetHeights(int countX, int countZ, float sizeX, float sizeZ, std::vector<float> heights) {
    grid_ = TerrainGrid(countX, countZ, sizeX, sizeZ, std::move(heights));
    MarkShapeChanged();
}

float HeightfieldCollider::SampleHeight(float worldX, float worldZ) const {
    const Transform& t = GetTransform();
    const Vector3 corner = t.GetPosition() + t.GetRotation() * GetCenter();
    if (!grid_.HasCells()) return corner.y;
    const Vector3 local = Quaternion::Inverse(t.GetRotation()) * Vector3{worldX - corner.x, 0.0f, worldZ - corner.z};
    return corner.y + grid_.HeightAt(local.x, local.z);
}

}  // namespace qd
