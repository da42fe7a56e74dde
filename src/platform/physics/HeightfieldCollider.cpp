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
    // The ground is asked many times a frame and almost never moves: where it lies is worked out
    // again only after a move (its pose version rises with every change at or above it once it
    // has been read) or a new centre.
    if (t.PoseVersion() != placed_.version || !(GetCenter() == placed_.center)) {
        placed_.corner = t.GetPosition() + t.GetRotation() * GetCenter();
        placed_.inverse = Quaternion::Inverse(t.GetRotation());
        placed_.center = GetCenter();
        placed_.version = t.PoseVersion();
    }
    const Vector3 corner = placed_.corner;
    if (!grid_.HasCells()) return corner.y;
    const Vector3 local = placed_.inverse * Vector3{worldX - corner.x, 0.0f, worldZ - corner.z};
    return corner.y + grid_.HeightAt(local.x, local.z);
}

}  // namespace qd
