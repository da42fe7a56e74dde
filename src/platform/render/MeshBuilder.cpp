/*
 * Turns boxes, cones, spheres, prisms and tubes into one growing list of triangles, then completes
 * it with outline normals and a bounding sphere. Each solid works out its corners in its own
 * frame, moves them into the model and hands them to Triangle or SmoothTriangle, which settle the
 * winding and append through Emit. The solids share data_, so they pile up in call order until
 * Finish moves the mesh out. Finish belongs after the last solid, because it merges normals across
 * corners that different solids may have put in the same place.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qd {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// The corner order sets the sign: swapping b and c negates the result. Callers take a zero vector
// to mean a triangle without area.
Vector3 FaceNormal(Vector3 a, Vector3 b, Vector3 c) { return Vector3::Cross(b - a, c - a).Normalized(); }

}  // namespace

// Each corner gets a vertex of its own, so faces meeting at a point can differ in normal and
// paint. The index is taken before the push, while the size still equals the new vertex's
// position. The face normal stands in as outline normal until Finish replaces it.
void MeshBuilder::Emit(Vector3 p, Vector3 n, const Paint& paint) {
    data_.indices.push_back(static_cast<std::uint32_t>(data_.vertices.size()));
    data_.vertices.push_back(
        {p.x, p.y, p.z, n.x, n.y, n.z, paint.colour.r, paint.colour.g, paint.colour.b, paint.material, n.x, n.y, n.z});
}

void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, const Paint& paint, Vector3 outward) {
    Vector3 n = FaceNormal(a, b, c);
    // A triangle without area has no side to face, so it is dropped. Solids rely on this where an
    // edge shrinks to a point, as at the bottom of a Cone with r0 of 0.
    if (n.SqrMagnitude() == 0.0f) return;
    // Only the sign counts, so `outward` needs neither unit length nor a right angle to the face.
    // The normal is negated along with the swap, or shading would disagree with the winding.
    if (Vector3::Dot(n, outward) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    Emit(a, n, paint);
    Emit(b, n, paint);
    Emit(c, n, paint);
}

void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, const Paint& paint) {
    Triangle(a, b, c, paint, FaceNormal(a, b, c));
}

void MeshBuilder::SmoothTriangle(Vector3 a, Vector3 na, Vector3 b, Vector3 nb, Vector3 c, Vector3 nc,
                                 const Paint& paint) {
    const Vector3 n = FaceNormal(a, b, c);
    if (n.SqrMagnitude() == 0.0f) return;
    // The corner normals stand in for an outward direction here. Each must stay with its corner,
    // hence the second swap.
    if (Vector3::Dot(n, na + nb + nc) < 0.0f) {
        std::swap(b, c);
        std::swap(nb, nc);
    }
    Emit(a, na.Normalized(), paint);
    Emit(b, nb.Normalized(), paint);
    Emit(c, nc.Normalized(), paint);
}

void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, const Paint& paint, Vector3 outward) {
    // Cut from a to c. Each half settles its own winding, but the corners must follow the rim, or
    // the halves would overlap.
    Triangle(a, b, c, paint, outward);
    Triangle(a, c, d, paint, outward);
}

void MeshBuilder::Box(const Frame& f, Vector3 lo, Vector3 hi, const Paint& paint) {
    const auto p = [&](float x, float y, float z) { return f.Point({x, y, z}); };
    // The digits give x, y and z, 0 for lo and 1 for hi. The fixed outward directions below need
    // lo under hi on every axis; a reversed axis would turn its two faces inwards.
    const Vector3 c000 = p(lo.x, lo.y, lo.z), c100 = p(hi.x, lo.y, lo.z), c010 = p(lo.x, hi.y, lo.z),
                  c110 = p(hi.x, hi.y, lo.z), c001 = p(lo.x, lo.y, hi.z), c101 = p(hi.x, lo.y, hi.z),
                  c011 = p(lo.x, hi.y, hi.z), c111 = p(hi.x, hi.y, hi.z);
    Quad(c000, c010, c011, c001, paint, f.Direction(Vector3::Left()));
    Quad(c100, c110, c111, c101, paint, f.Direction(Vector3::Right()));
    Quad(c000, c100, c101, c001, paint, f.Direction(Vector3::Down()));
    Quad(c010, c110, c111, c011, paint, f.Direction(Vector3::Up()));
    Quad(c000, c100, c110, c010, paint, f.Direction(Vector3::Back()));
    Quad(c001, c101, c111, c011, paint, f.Direction(Vector3::Forward()));
}

void MeshBuilder::Cone(const Frame& f, float r0, float r1, float y0, float y1, int sides, const Paint& paint,
                       bool smooth, bool capBottom, bool capTop) {
    // Also the outward part of the side normal, so y1 must lie above y0. For r0 = 2, r1 = 1 and h
    // = 1 the normal is (1, 1) outwards and up, square to the side's run of (-1, 1).
    const float h = y1 - y0;
    for (int i = 0; i < sides; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = kTwoPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vector3 d0{std::cos(a0), 0.0f, std::sin(a0)};
        const Vector3 d1{std::cos(a1), 0.0f, std::sin(a1)};
        const Vector3 b0 = f.Point(d0 * r0 + Vector3{0, y0, 0}), b1 = f.Point(d1 * r0 + Vector3{0, y0, 0});
        const Vector3 t0 = f.Point(d0 * r1 + Vector3{0, y1, 0}), t1 = f.Point(d1 * r1 + Vector3{0, y1, 0});
        // The side's normal leans up by how much the side narrows.
        const auto sideNormal = [&](Vector3 d) { return f.Direction(d * h + Vector3{0.0f, r0 - r1, 0.0f}); };
        if (smooth) {
            const Vector3 n0 = sideNormal(d0), n1 = sideNormal(d1);
            if (r1 > 0.0f) {
                SmoothTriangle(b0, n0, b1, n1, t1, n1, paint);
                SmoothTriangle(b0, n0, t1, n1, t0, n0, paint);
            } else {
                // At a sharp tip t0 and t1 coincide, so one triangle is enough. The tip has no
                // single normal; it takes the one halfway between the two edges.
                const float mid = (a0 + a1) * 0.5f;
                SmoothTriangle(b0, n0, b1, n1, t0, sideNormal({std::cos(mid), 0.0f, std::sin(mid)}), paint);
            }
        } else {
            const Vector3 out = sideNormal((d0 + d1) * 0.5f);
            if (r1 > 0.0f)
                Quad(b0, b1, t1, t0, paint, out);
            else
                Triangle(b0, b1, t0, paint, out);
        }
        if (capBottom && r0 > 0.0f) Triangle(f.Point({0, y0, 0}), b0, b1, paint, f.Direction(Vector3::Down()));
        if (capTop && r1 > 0.0f) Triangle(f.Point({0, y1, 0}), t0, t1, paint, f.Direction(Vector3::Up()));
    }
}

void MeshBuilder::Sphere(const Frame& f, float radius, int rings, int segments, const Paint& paint) {
    const auto at = [&](int ring, int seg) {
        // Ring 0 is the top pole and ring `rings` the bottom one. The result has unit length, so
        // it serves as both normal and, times the radius, position.
        const float polar = 3.14159265359f * static_cast<float>(ring) / static_cast<float>(rings);
        const float az = kTwoPi * static_cast<float>(seg) / static_cast<float>(segments);
        return Vector3{std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)};
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const Vector3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            const auto P = [&](Vector3 n) { return f.Point(n * radius); };
            const auto N = [&](Vector3 n) { return f.Direction(n); };
            // Quads touching a pole have one edge of no length, so each pole row draws one
            // triangle per segment. The tests skip the other half outright, since the sine of a
            // rounded pi is not exactly zero and could leave a sliver.
            if (r > 0) SmoothTriangle(P(a), N(a), P(b), N(b), P(c), N(c), paint);
            if (r < rings - 1) SmoothTriangle(P(a), N(a), P(c), N(c), P(d), N(d), paint);
        }
    }
}

void MeshBuilder::Prism(const Frame& f, const std::vector<Vector2>& outline, float y0, float y1, const Paint& paint,
                        const Paint& sidePaint) {
    if (outline.size() < 3) return;
    Vector2 mid;
    // The average of the corners lies inside a convex outline. That makes it a valid hub for both
    // cap fans, and lets the direction from it to an edge's middle serve as that side's outward.
    for (const Vector2 p : outline) mid = mid + p;
    mid = mid / static_cast<float>(outline.size());
    const auto at = [&](Vector2 p, float y) { return f.Point({p.x, y, p.y}); };
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
        const Vector2 edge = (a + b) * 0.5f - mid;
        Quad(at(a, y0), at(b, y0), at(b, y1), at(a, y1), sidePaint, f.Direction({edge.x, 0.0f, edge.y}));
        Triangle(at(mid, y0), at(a, y0), at(b, y0), paint, f.Direction(Vector3::Down()));
        Triangle(at(mid, y1), at(a, y1), at(b, y1), paint, f.Direction(Vector3::Up()));
    }
}

void MeshBuilder::Tube(const Frame& f, float rx, float rz, float y0, float y1, int sides, const Paint& paint,
                       float squareness, bool caps) {
    if (rx <= 0.0f || rz <= 0.0f || sides < 3) return;
    // A superellipse: the exponent on the circle's cosine and sine pulls the points out towards
    // the corners of the box; the normal is the gradient of its implicit form.
    const float e = 1.0f - 0.6f * std::clamp(squareness, 0.0f, 1.0f);
    // The power is taken of the absolute value and the sign put back, because a negative base with
    // a fractional exponent gives NaN.
    const auto bend = [](float v, float power) { return std::copysign(std::pow(std::fabs(v), power), v); };
    const auto ring = [&](int i, float y, Vector3& normal) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(sides);
        const float c = std::cos(a), s = std::sin(a);
        normal = f.Direction(Vector3{bend(c, 2.0f - e) / rx, 0.0f, bend(s, 2.0f - e) / rz});
        return f.Point({bend(c, e) * rx, y, bend(s, e) * rz});
    };
    for (int i = 0; i < sides; ++i) {
        Vector3 n0, n1;
        // Top and bottom calls write the same n0 and n1, as the normal does not depend on y.
        const Vector3 b0 = ring(i, y0, n0), b1 = ring(i + 1, y0, n1), t0 = ring(i, y1, n0), t1 = ring(i + 1, y1, n1);
        SmoothTriangle(b0, n0, b1, n1, t1, n1, paint);
        SmoothTriangle(b0, n0, t1, n1, t0, n0, paint);
        if (caps) {
            Triangle(f.Point({0, y0, 0}), b0, b1, paint, f.Direction(Vector3::Down()));
            Triangle(f.Point({0, y1, 0}), t0, t1, paint, f.Direction(Vector3::Up()));
        }
    }
}

Mesh MeshBuilder::Finish() {
    auto& v = data_.vertices;
    // The bounds below start from the first vertex, so there must be one.
    if (v.empty()) return std::move(data_);

    // Corners closer than a tenth of a millimetre in model units count as the same place.
    const auto key = [](const MeshVertex& p) {
        // Keeps 21 bits per axis so that three fit in one 64-bit key; the mask also turns negative
        // steps into plain bit patterns. Steps repeat every 2097152, so places about 209.7 units
        // apart on an axis share a key.
        const auto q = [](float x) { return static_cast<std::int64_t>(std::lround(x * 10000.0f)) & 0x1FFFFF; };
        return (q(p.px) << 42) | (q(p.py) << 21) | q(p.pz);
    };
    // Each distinct face direction counts once, so a box corner leans out evenly whatever the
    // number of triangles that meet there.
    std::unordered_map<std::int64_t, std::vector<Vector3>> normals;
    for (const MeshVertex& p : v) {
        auto& list = normals[key(p)];
        const Vector3 n{p.nx, p.ny, p.nz};
        // Unit normals within about 2.6 degrees count as one direction. Three faces of a box thus
        // sum to (1, 1, 1), and each axis gets about 0.577.
        const bool seen = std::any_of(list.begin(), list.end(), [&](Vector3 m) { return Vector3::Dot(m, n) > 0.999f; });
        if (!seen) list.push_back(n);
    }
    for (MeshVertex& p : v) {
        Vector3 sum;
        for (Vector3 n : normals[key(p)]) sum += n;
        // Opposite faces at one place can cancel out, leaving nothing to normalise; the corner
        // then keeps its own normal.
        const Vector3 o = sum.SqrMagnitude() > 1e-8f ? sum.Normalized() : Vector3{p.nx, p.ny, p.nz};
        p.ox = o.x;
        p.oy = o.y;
        p.oz = o.z;
    }

    Vector3 lo{v[0].px, v[0].py, v[0].pz}, hi = lo;
    for (const MeshVertex& p : v) {
        lo = {std::min(lo.x, p.px), std::min(lo.y, p.py), std::min(lo.z, p.pz)};
        hi = {std::max(hi.x, p.px), std::max(hi.y, p.py), std::max(hi.z, p.pz)};
    }
    data_.boundsCentre = (lo + hi) * 0.5f;
    float r2 = 0.0f;
    // Measuring to the farthest corner is tighter than half the box's diagonal: a ball of radius 1
    // gets about 1, not 1.73.
    for (const MeshVertex& p : v) r2 = std::max(r2, (Vector3{p.px, p.py, p.pz} - data_.boundsCentre).SqrMagnitude());
    data_.boundsRadius = std::sqrt(r2);
    return std::move(data_);
}

}  // namespace qd
