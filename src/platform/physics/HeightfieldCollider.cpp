#include "platform/physics/HeightfieldCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace qd {

void HeightfieldCollider::SetHeights(int countX, int countZ, float sizeX, float sizeZ, std::vector<float> heights) {
    countX_ = std::max(countX, 0);
    countZ_ = std::max(countZ, 0);
    sizeX_ = sizeX;
    sizeZ_ = sizeZ;
    heights_ = std::move(heights);
    heights_.resize(std::size_t(countX_) * std::size_t(countZ_), 0.0f);
    MarkShapeChanged();
}

float HeightfieldCollider::SampleHeight(float worldX, float worldZ) const {
    const Transform& t = GetTransform();
    const Vector3 corner = t.GetPosition() + t.GetRotation() * GetCenter();
    if (countX_ < 2 || countZ_ < 2) return corner.y;
    const Vector3 local = Quaternion::Inverse(t.GetRotation()) * Vector3{worldX - corner.x, 0.0f, worldZ - corner.z};
    const float gx = std::clamp(local.x / sizeX_ * float(countX_ - 1), 0.0f, float(countX_ - 1));
    const float gz = std::clamp(local.z / sizeZ_ * float(countZ_ - 1), 0.0f, float(countZ_ - 1));
    const int i = std::min(int(gx), countX_ - 2);
    const int j = std::min(int(gz), countZ_ - 2);
    const float u = gx - float(i);
    const float v = gz - float(j);
    auto at = [&](int x, int z) { return heights_[std::size_t(z) * std::size_t(countX_) + std::size_t(x)]; };
    const float h00 = at(i, j), h10 = at(i + 1, j), h01 = at(i, j + 1), h11 = at(i + 1, j + 1);
    // Each cell is split along the diagonal from (x + 1, z) to (x, z + 1), as the collision
    // shape splits it.
    const float h = u + v <= 1.0f ? h00 + u * (h10 - h00) + v * (h01 - h00)
                                  : h11 + (1.0f - u) * (h01 - h11) + (1.0f - v) * (h10 - h11);
    return corner.y + h;
}

}  // namespace qd
