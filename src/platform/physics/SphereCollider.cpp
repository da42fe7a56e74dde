/*
 * Stores a changed radius and marks the shape as changed.
 */
#include "platform/physics/SphereCollider.h"

namespace qd {

void SphereCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    MarkShapeChanged();
}

}  // namespace qd
