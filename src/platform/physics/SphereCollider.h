#pragma once

#include "platform/physics/Collider.h"

namespace qd {

class SphereCollider : public Collider {
public:
    // Scaled by the largest axis of the object's scale.
    float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    ColliderShape GetShape() const override { return ColliderShape::Sphere; }

private:
    float radius_ = 0.5f;
};

}  // namespace qd
