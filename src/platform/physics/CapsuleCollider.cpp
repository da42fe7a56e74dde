/*
 * Setters for a capsule's dimensions, each reporting a shape change only when the stored value
 * differs.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/math/Numeric.h"

namespace qd {

void CapsuleCollider::SetRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height == height_) return;
    height_ = height;
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // Clamped before comparing, so passing 5 while the axis is already 2 changes nothing.
    direction = Numeric::Clamp(direction, 0, 2);
    if (direction == direction_) return;
    direction_ = direction;
    MarkShapeChanged();
}

}  // namespace qd
