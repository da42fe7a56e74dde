#pragma once

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

#include <vector>

namespace qd {

// Builds the procedural models out of a few solids. Every face is wound so that its outward
// side is its front whatever order the corners were given in, which keeps the generators short.
class MeshBuilder {
public:
    // Where a solid sits inside the model: a rigid pose (no scale, so normals stay normals).
    struct Frame {
        Vector3 origin;
        Quaternion rotation;
        Vector3 Point(Vector3 local) const { return origin + rotation * local; }
        Vector3 Direction(Vector3 local) const { return rotation * local; }
    };
    // The colour of a solid and which material colour tints it.
    struct Paint {
        Color colour = Color::White();
        float material = 0.0f;
        static Paint Tinted(Color c, int material = 0) { return {c, static_cast<float>(material)}; }
        static Paint Fixed(Color c) { return {c, MeshVertex::kFixedColour}; }
    };

    // A flat triangle facing towards `outward`.
    void Triangle(Vector3 a, Vector3 b, Vector3 c, const Paint& paint, Vector3 outward);
    void Triangle(Vector3 a, Vector3 b, Vector3 c, const Paint& paint);  // faces by its corner order
    void SmoothTriangle(Vector3 a, Vector3 na, Vector3 b, Vector3 nb, Vector3 c, Vector3 nc, const Paint& paint);
    // a, b, c, d around the rim, either way round.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, const Paint& paint, Vector3 outward);

    void Box(const Frame& frame, Vector3 min, Vector3 max, const Paint& paint);
    // A truncated cone standing along the frame's y from y0 to y1 (a cylinder for equal radii,
    // a cone for a zero top radius).
    void Cone(const Frame& frame, float radiusBottom, float radiusTop, float y0, float y1, int sides,
              const Paint& paint, bool smooth, bool capBottom = true, bool capTop = true);
    void Sphere(const Frame& frame, float radius, int rings, int segments, const Paint& paint);
    // A convex outline in the frame's x-z plane (as x, y of each point) raised from y0 to y1:
    // plates, arms, slabs. The sides take `sidePaint`, as a cut plate's edge shows another colour.
    void Prism(const Frame& frame, const std::vector<Vector2>& outline, float y0, float y1, const Paint& paint,
               const Paint& sidePaint);
    // A smooth tube along the frame's y from y0 to y1, its section an ellipse with half axes rx
    // (along the frame's x) and rz (along its z), squared off towards a rounded box as
    // `squareness` goes from 0 to 1: a foam pad, a battery's body. Capped at the ends when asked.
    void Tube(const Frame& frame, float rx, float rz, float y0, float y1, int sides, const Paint& paint,
              float squareness = 0.0f, bool caps = false);

    // Fills in the outline normals and the bounding sphere.
    Mesh Finish();

private:
    void Emit(Vector3 p, Vector3 n, const Paint& paint);

    Mesh data_;
};

}  // namespace qd
