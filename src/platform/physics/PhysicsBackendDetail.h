#pragma once

// What the physics backend's files share: constants of the world's set-up and small helpers on
// transforms and colliders. Inside the physics folder only.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"

namespace qd::physics_detail {

// Our own pair filter decides who meets whom; Bullet's group bits only have to let all through.
inline constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
inline constexpr int kMask = btBroadphaseProxy::AllFilter;
// Rays "to infinity" stop here: far beyond any map, short enough for float hit fractions.
inline constexpr float kMaxRayLength = 2e4f;
// A body without solid colliders turns like a ball half a metre across.
inline constexpr btScalar kDefaultInertiaPerKg = 0.1f;
inline constexpr btScalar kMinInertiaPerKg = 1e-6f;
// Contact manifolds, and pair algorithms, kept ready in each world's pools.
inline constexpr int kPooledManifolds = 1024;

// Reading the world pose clears the transform's dirty flags, so that the next change anywhere
// above it is sure to raise its version again.
inline std::uint64_t CleanVersion(const Transform& t) {
    (void)t.GetPosition();
    return t.PoseVersion();
}

// What CleanVersion answers for a collider of a body whose object was cleaned just before: a
// collider straight below that object, with nothing below itself, need not be read, as the next
// change at or above it raises its version all the same. A drone's propeller guards are such.
inline std::uint64_t SettledVersion(const Transform& collider, const Transform& bodyObject) {
    if (collider.GetParent() == &bodyObject && collider.ChildCount() == 0) return collider.PoseVersion();
    return CleanVersion(collider);
}

inline btTransform WorldPose(const Transform& t) { return ToBullet(t.GetPosition(), t.GetRotation()); }

inline bool Attachable(const Collider& c) {
    return c.GetShape() != ColliderShape::Heightfield && c.GetShape() != ColliderShape::Mesh;
}

inline bool SameScale(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    const float tolerance = 1e-6f * std::max(1.0f, b.Magnitude());
    return std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance;
}

// Loose enough for the rounding of recomputing a child's pose from its parent's.
inline bool SamePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-8)) return false;
    btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    if (qa.dot(qb) < 0) qa = -qa;
    return std::fabs(qa.x() - qb.x()) < 5e-5f && std::fabs(qa.y() - qb.y()) < 5e-5f &&
           std::fabs(qa.z() - qb.z()) < 5e-5f && std::fabs(qa.w() - qb.w()) < 5e-5f;
}

template <class T>
inline void EraseValue(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

inline bool Live(const Collider* c) {
    return c && !c->IsDestroyed() && c->IsActiveAndEnabled() && !c->GetGameObject().IsDestroyed();
}

}  // namespace qd::physics_detail
