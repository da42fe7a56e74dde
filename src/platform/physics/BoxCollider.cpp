/*
 * Resizes a box collider, reporting a shape change only when the size differs.
 */
#include "platform/physics/BoxCollider.h"

namespace qd {

void BoxCollider::SetSize(Vector3 size) {
    if (size == size_) return;
    size_ = size;
    MarkShapeChanged();
}

}  // namespace qd
