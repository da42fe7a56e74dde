#pragma once

#include "platform/physics/Collider.h"

namespace qd {

class BoxCollider : public Collider {
public:
    // Full edge lengths in the object's own frame, before its scale.
    Vector3 GetSize() const { return size_; }
    void SetSize(Vector3 size);
    ColliderShape GetShape() const override { return ColliderShape::Box; }

private:
    Vector3 size_ = Vector3::One();
};

}  // namespace qd
