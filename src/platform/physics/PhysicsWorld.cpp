/*
 * Passes the physics calls of one scene on to a backend that this class owns, and adds no logic of
 * its own. The world is made on the first request through the scene. A step takes two calls in
 * order: Step advances the backend, then DispatchNotifications delivers what that step left to
 * report.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsBackend.h"

namespace qd {

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), backend_(std::make_unique<PhysicsBackend>()) {}
// Defined here because destroying the unique_ptr needs the full PhysicsBackend type, which the
// header just declares.
PhysicsWorld::~PhysicsWorld() = default;

// The scene's world lives here rather than in the scene so that the core library needs no
// physics: only programs that link this library ever make one.
PhysicsWorld& Scene::GetPhysics() {
    // The cast below holds as long as physics_ is filled from here.
    if (!physics_) physics_ = std::make_unique<PhysicsWorld>(*this);
    return static_cast<PhysicsWorld&>(*physics_);
}

Vector3 PhysicsWorld::GetGravity() const { return backend_->GetGravity(); }
void PhysicsWorld::SetGravity(Vector3 gravity) { backend_->SetGravity(gravity); }

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return backend_->Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    // The caller wants a yes or no, so the hit details are dropped.
    RaycastHit hit;
    return backend_->Raycast(origin, direction, hit, maxDistance, layerMask);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    backend_->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return backend_->GetIgnoreLayerCollision(layerA, layerB);
}

std::uint64_t PhysicsWorld::StepCount() const { return backend_->StepCount(); }
void PhysicsWorld::Step(float dt) { backend_->Step(dt); }
void PhysicsWorld::DispatchNotifications() { backend_->Dispatch(); }

}  // namespace qd
