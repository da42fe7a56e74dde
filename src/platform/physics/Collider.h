#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace qd {

class Rigidbody;
struct ColliderState;

enum class ColliderShape { Box, Sphere, Capsule, Heightfield, Mesh };

// A shape the physics world collides. A collider on a body's object or below it (until another
// body) belongs to that body and moves with it; one without a body is static and follows its
// object when code moves it. Heightfields and meshes are always static. A collider's layer is
// its object's layer; the solid colliders of a body collide as the layer of the body's object.
class Collider : public Component {
public:
    bool GetIsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);
    // Offset of the shape in the object's own frame, scaled with the object.
    Vector3 GetCenter() const { return center_; }
    void SetCenter(Vector3 center);
    // The nearest enabled body on this object or above it; null for a static collider.
    Rigidbody* GetAttachedRigidbody() const;

    virtual ColliderShape GetShape() const = 0;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    // For the shapes' setters: the world rebuilds the shape before its next use.
    void MarkShapeChanged();

private:
    friend class PhysicsBackend;

    ColliderState* state_ = nullptr;
    bool isTrigger_ = false;
    Vector3 center_;
};

}  // namespace qd
