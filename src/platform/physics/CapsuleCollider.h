#pragma once

#include "platform/physics/Collider.h"

namespace qd {

class CapsuleCollider : public Collider {
public:
    float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    // End to end, caps included; a height below twice the radius makes a sphere.
    float GetHeight() const { return height_; }
    void SetHeight(float height);
    // The long axis in the object's frame: 0 = x, 1 = y, 2 = z.
    int GetDirection() const { return direction_; }
    void SetDirection(int direction);
    ColliderShape GetShape() const override { return ColliderShape::Capsule; }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace qd
