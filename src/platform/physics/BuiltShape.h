#pragma once

// Private to the physics backend: a collider's Bullet shape with everything it reads from.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/math/TerrainGrid.h"
#include "platform/physics/Collider.h"

namespace qd {

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;  // null when the collider has nothing to collide yet
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    // Where the shape sits in its collider object's frame (the centre, and for a heightfield the
    // move from its corner to the middle of its bounds, where Bullet puts a heightfield's origin).
    btTransform offset = btTransform::getIdentity();
    float volume = 0.0f;  // m³; shares a body's mass out between its shapes

    ColliderShape kind = ColliderShape::Box;
    btVector3 halfExtents{0, 0, 0};
    float radius = 0.0f;
    float halfSegment = 0.0f;  // capsule: half the straight part between the two caps
    int axis = 1;
    // Heightfield: the collider's grid, whose heights the Bullet shape reads in place, for the
    // surface and its normal under a point.
    TerrainGrid grid;
    float inverseCellX = 0.0f;
    float inverseCellZ = 0.0f;
    float heightOrigin = 0.0f;  // the data height at the shape frame's y = 0

    bool HasVolume() const {
        return shape && (kind == ColliderShape::Box || kind == ColliderShape::Sphere || kind == ColliderShape::Capsule);
    }
    // `point` in the shape's own frame.
    bool Contains(const btVector3& point) const;
    // Heightfield: the surface height above (x, z) of the shape frame, on the shape's own
    // triangles, and the triangle's upward normal, not normalised (its y is always
    // grid.CellX() · grid.CellZ()). False outside the grid.
    bool SurfaceAt(btScalar x, btScalar z, btScalar& height, btVector3& normal) const;
};

// Builds the shape for the collider's current dimensions and its object's lossy scale.
BuiltShape BuildShape(const Collider& collider, Vector3 lossyScale);

}  // namespace qd
