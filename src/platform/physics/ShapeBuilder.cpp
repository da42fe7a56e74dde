/*
 * Turns a collider's settings and its object's scale into a Bullet shape, along with the
 * dimensions, offset and lookup data that go with it. BuildShape picks a builder by shape kind:
 * boxes, spheres and capsules take the absolute scale, meshes the signed one, and heightfields
 * none. Contains and SurfaceAt later answer point queries from the stored numbers, without asking
 * Bullet. A heightfield without cells or a mesh without a usable triangle gets no shape, so users
 * of the result must allow for that.
 */
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/math/Numeric.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BuiltShape.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace qd {

namespace {

// Below this a dimension is taken as this, so that a flat or zero-sized shape stays valid.
constexpr float kMinExtent = 1e-4f;
// Bullet's usual collision margin, made smaller on thin boxes so that it never eats them.
constexpr float kBoxMargin = 0.04f;

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float Component(Vector3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

void BuildBox(const BoxCollider& box, Vector3 scale, BuiltShape& out) {
    // A size of (2, 0, 4) at scale 1 gives halves (1, 0, 2); the zero is then raised to 1e-4,
    // which keeps the volume above zero too.
    const Vector3 half = Vector3::Scale(Abs(box.GetSize()), scale) * 0.5f;
    out.halfExtents =
        btVector3(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent));
    auto shape = std::make_unique<btBoxShape>(out.halfExtents);
    const float thinnest = out.halfExtents[out.halfExtents.minAxis()];
    // A half extent of 0.5 keeps the full 0.04, while one of 0.04 gets 0.01. The box's outer size
    // stays the same, since Bullet takes the margin out of the inner box.
    shape->setMargin(std::min(kBoxMargin, 0.25f * thinnest));
    out.volume = 8.0f * out.halfExtents.x() * out.halfExtents.y() * out.halfExtents.z();
    out.shape = std::move(shape);
}

void BuildSphere(const SphereCollider& sphere, Vector3 scale, BuiltShape& out) {
    // A sphere cannot be stretched, so uneven scale grows it evenly: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    out.radius = std::max(std::fabs(sphere.GetRadius()) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
    out.shape = std::make_unique<btSphereShape>(out.radius);
    out.volume = 4.0f / 3.0f * Numeric::Pi * out.radius * out.radius * out.radius;
}

void BuildCapsule(const CapsuleCollider& capsule, Vector3 scale, BuiltShape& out) {
    // The clamp keeps the axis usable as a vector index. The two axes after it, wrapping round,
    // are the ones across the capsule, and the larger of their scales sets the radius.
    out.axis = Numeric::Clamp(capsule.GetDirection(), 0, 2);
    const float across = std::max(Component(scale, (out.axis + 1) % 3), Component(scale, (out.axis + 2) % 3));
    out.radius = std::max(std::fabs(capsule.GetRadius()) * across, kMinExtent);
    const float height = std::fabs(capsule.GetHeight()) * Component(scale, out.axis);
    // The collider's height includes both round caps, while Bullet wants only the distance between
    // cap centres. Height 2 with radius 0.5 gives a half segment of 0.5; a height of 1 or less
    // gives 0, which leaves a sphere.
    out.halfSegment = std::max(0.0f, 0.5f * height - out.radius);
    const float segment = 2.0f * out.halfSegment;
    if (out.axis == 0) {
        out.shape = std::make_unique<btCapsuleShapeX>(out.radius, segment);
    } else if (out.axis == 1) {
        out.shape = std::make_unique<btCapsuleShape>(out.radius, segment);
    } else {
        out.shape = std::make_unique<btCapsuleShapeZ>(out.radius, segment);
    }
    const float r2 = out.radius * out.radius;
    // A cylinder plus two half spheres: radius 0.5 and segment 1 give about 0.785 + 0.524 = 1.309.
    out.volume = Numeric::Pi * r2 * segment + 4.0f / 3.0f * Numeric::Pi * r2 * out.radius;
}

void BuildHeightfield(const HeightfieldCollider& field, BuiltShape& out) {
    if (!field.GetGrid().HasCells()) return;
    out.grid = field.GetGrid();
    // Bullet keeps a pointer to the heights instead of copying them, so the shape is built on the
    // grid stored in the result, which must live as long as the shape.
    const TerrainGrid& grid = out.grid;
    const auto [low, high] = std::minmax_element(grid.Heights().begin(), grid.Heights().end());
    const float minHeight = *low;
    // Bullet wants bounds with some thickness; the recentring below uses the same bounds.
    const float maxHeight = std::max(*high, minHeight + 1e-3f);
    // Without flipped edges, diamond or zigzag subdivision Bullet splits every cell from
    // (x + 1, z) to (x, z + 1), as the grid does.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(grid.CountX(), grid.CountZ(), grid.Heights().data(),
                                                             minHeight, maxHeight, 1, false);
    out.inverseCellX = 1.0f / grid.CellX();
    out.inverseCellZ = 1.0f / grid.CellZ();
    // SurfaceAt subtracts this to get from grid heights to the shape's frame. With bounds 2 and 10
    // it is 6, so ground at height 7 lies at y = 1.
    out.heightOrigin = 0.5f * (minHeight + maxHeight);
    // Bullet spaces samples one unit apart, so x and z are stretched to the cell size; the heights
    // need no stretching.
    shape->setLocalScaling(btVector3(grid.CellX(), 1.0f, grid.CellZ()));
    out.shape = std::move(shape);
    // Bullet centres a heightfield on the middle of its bounds; ours starts at the object's corner.
    out.offset.setOrigin(ToBullet(field.GetCenter()) +
                         btVector3(0.5f * field.GetSizeX(), 0.5f * (minHeight + maxHeight), 0.5f * field.GetSizeZ()));
}

void BuildMesh(const MeshCollider& meshCollider, Vector3 lossyScale, BuiltShape& out) {
    const auto& vertices = meshCollider.GetVertices();
    const auto& indices = meshCollider.GetIndices();
    out.vertices.reserve(vertices.size() * 3);
    for (const Vector3& v : vertices) {
        const Vector3 scaled = Vector3::Scale(v, lossyScale);
        out.vertices.insert(out.vertices.end(), {scaled.x, scaled.y, scaled.z});
    }
    // Leftover indices that make no whole triangle are ignored: with 7 indices, only those
    // starting at 0 and 3 are read.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Bullet looks vertices up without a bounds check, so a triangle with an index out of
        // range is left out here.
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
            continue;
        out.indices.insert(out.indices.end(), {int(indices[i]), int(indices[i + 1]), int(indices[i + 2])});
    }
    if (out.indices.empty()) return;
    // The array holds raw pointers into out.vertices and out.indices, so both must be complete by
    // now and must not be resized while the shape lives.
    out.mesh = std::make_unique<btTriangleIndexVertexArray>(int(out.indices.size() / 3), out.indices.data(),
                                                            int(3 * sizeof(int)), int(vertices.size()),
                                                            out.vertices.data(), int(3 * sizeof(btScalar)));
    // The shape in turn points at out.mesh without owning it, so the mesh has to outlive the
    // shape.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true, true);
}

}  // namespace

// Takes p relative to the shape's centre, in its own axes, and counts the surface itself as
// inside. Terrain and meshes are treated as having no inside.
bool BuiltShape::Contains(const btVector3& p) const {
    switch (kind) {
        case ColliderShape::Box:
            return std::fabs(p.x()) <= halfExtents.x() && std::fabs(p.y()) <= halfExtents.y() &&
                   std::fabs(p.z()) <= halfExtents.z();
        case ColliderShape::Sphere:
            return p.length2() <= radius * radius;
        case ColliderShape::Capsule: {
            btVector3 q = p;
            // Takes away the nearest point of the segment, leaving the offset from it: with
            // halfSegment 0.5, an axis value of 0.8 becomes 0.3 and one of 0.2 becomes 0.
            q[axis] -= std::clamp(p[axis], -halfSegment, halfSegment);
            return q.length2() <= radius * radius;
        }
        case ColliderShape::Heightfield:
        case ColliderShape::Mesh:
            return false;
    }
    return false;
}

bool BuiltShape::SurfaceAt(btScalar x, btScalar z, btScalar& height, btVector3& normal) const {
    if (!grid.HasCells()) return false;
    // The shape frame has its origin in the middle of the grid.
    const float gx = x * inverseCellX + 0.5f * float(grid.CountX() - 1);
    const float gz = z * inverseCellZ + 0.5f * float(grid.CountZ() - 1);
    // Written as a negated test so that NaN is turned away along with points beyond the edge. With
    // 5 samples 2 apart, x = 3 gives gx = 3.5, and x = 5 gives 4.5, which is past the last sample.
    if (!(gx >= 0.0f && gx <= float(grid.CountX() - 1) && gz >= 0.0f && gz <= float(grid.CountZ() - 1))) return false;
    const TerrainGrid::Surface surface = grid.SurfaceAtGrid(gx, gz);
    height = surface.height - heightOrigin;
    // The normal is passed on without being normalised; a caller that needs unit length must see
    // to it.
    normal = ToBullet(surface.normal);
    return true;
}

BuiltShape BuildShape(const Collider& collider, Vector3 lossyScale) {
    BuiltShape out;
    out.kind = collider.GetShape();
    const Vector3 scale = Abs(lossyScale);
    // The signed scale is used here so that a mirrored object mirrors its collider's centre too.
    // BuildHeightfield replaces this offset with an unscaled one.
    out.offset.setOrigin(ToBullet(Vector3::Scale(collider.GetCenter(), lossyScale)));
    switch (out.kind) {
        case ColliderShape::Box:
            BuildBox(static_cast<const BoxCollider&>(collider), scale, out);
            break;
        case ColliderShape::Sphere:
            BuildSphere(static_cast<const SphereCollider&>(collider), scale, out);
            break;
        case ColliderShape::Capsule:
            BuildCapsule(static_cast<const CapsuleCollider&>(collider), scale, out);
            break;
        case ColliderShape::Heightfield:
            BuildHeightfield(static_cast<const HeightfieldCollider&>(collider), out);
            break;
        case ColliderShape::Mesh:
            BuildMesh(static_cast<const MeshCollider&>(collider), lossyScale, out);
            break;
    }
    return out;
}

}  // namespace qd
