#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/core/ScenePhysics.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace qd {

class PhysicsBackend;
class Scene;

// The physics world of one scene: its bodies and colliders, gravity, the layer collision matrix
// and ray casts. The scene steps it once per fixed step, then has it deliver the collision-start
// and trigger-enter notifications the step produced.
//
// A pair of colliders reports once when it starts touching, and again only after it has come
// apart. Each side hears it: the enabled components of its collider's object and, when the
// collider belongs to a body on another object, of the body's object, each told the other
// side's collider. A trigger reports against anything but its own body; a solid collider of a
// body reports collision starts with any solid; two statics never report. A pair whose side was
// switched off or destroyed by an earlier handler of the same step is not delivered.
class PhysicsWorld final : public ScenePhysics {
public:
    static constexpr int kAllLayers = ~0;
    // Every layer but 2, which holds what rays should pass by.
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);
    static constexpr float kMinimumMass = 1e-7f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Scene& GetScene() const { return scene_; }

    Vector3 GetGravity() const;
    void SetGravity(Vector3 gravity);

    // The nearest solid collider along the ray within maxDistance whose object's layer is in
    // layerMask. Triggers are passed by, and so is a collider whose volume holds the origin.
    // The direction need not be unit length; a zero direction hits nothing.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = kDefaultRaycastLayers);
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                 int layerMask = kDefaultRaycastLayers);

    // Layers 0-31; every pair collides until told otherwise.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    std::uint64_t StepCount() const;

    void Step(float dt) override;
    void DispatchNotifications() override;

    // The physics components' way in; opaque outside the physics folder.
    PhysicsBackend& Backend() { return *backend_; }

private:
    Scene& scene_;
    std::unique_ptr<PhysicsBackend> backend_;
};

}  // namespace qd
