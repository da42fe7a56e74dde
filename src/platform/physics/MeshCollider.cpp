/*
 * Moves new triangle data into the collider, then marks its shape changed.
 */
#include "platform/physics/MeshCollider.h"

namespace qd {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    MarkShapeChanged();
}

}  // namespace qd
