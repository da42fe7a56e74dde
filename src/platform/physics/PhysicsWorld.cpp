#include "platform/physics/PhysicsWorld.h"

namespace qd {

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float) {}
void PhysicsWorld::DispatchNotifications() {}

}  // namespace qd
