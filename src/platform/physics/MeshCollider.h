#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"

namespace qd {

// A static triangle mesh in the object's own frame (scaled with it). Never moved by forces, even
// below a body; it follows its object when that moves.
class MeshCollider : public Collider {
public:
    // Three indices per triangle; triangles naming a missing vertex are dropped.
    void SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vector3>& GetVertices() const { return vertices_; }
    const std::vector<std::uint32_t>& GetIndices() const { return indices_; }
    ColliderShape GetShape() const override { return ColliderShape::Mesh; }

private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace qd
