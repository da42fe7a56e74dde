/*
 * Builds the renderer's stock models in code, from boxes, cones, quads and triangles handed to a
 * MeshBuilder. Build looks a name up in a table of builder functions, after trying the detailed
 * set when asked to. Paint decides whether a part follows a material colour or keeps its own. The
 * two sky meshes skip the builder and fill vertices and indices directly, because they use the
 * vertex fields in their own way. Nothing is cached here, so each call makes a new mesh.
 */
#include "platform/render/gl/ProceduralModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/render/MeshBuilder.h"
#include "platform/render/gl/DetailedModels.h"

namespace qd {

namespace {

using Paint = MeshBuilder::Paint;
using Frame = MeshBuilder::Frame;

constexpr float kPi = 3.14159265359f;

Frame At(Vector3 origin, Quaternion rotation = Quaternion::Identity()) { return {origin, rotation}; }

// Edge length 1 about the origin, so an object's scale is directly its size.
Mesh Cube() {
    MeshBuilder b;
    b.Box(At({}), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, Paint{});
    return b.Finish();
}

Mesh SphereModel() {
    MeshBuilder b;
    b.Sphere(At({}), 0.5f, 12, 18, Paint{});
    return b.Finish();
}

// Ten units on a side in the ground plane, so a scale of 1 covers 10 by 10, unlike the unit-sized
// quad.
Mesh Plane() {
    MeshBuilder b;
    b.Quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, Paint{}, Vector3::Up());
    return b.Finish();
}

// Upright in the xy plane and facing -z, towards a viewer who looks along +z.
Mesh QuadModel() {
    MeshBuilder b;
    b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Paint{}, Vector3::Back());
    return b.Finish();
}

// Two units tall and one across: a y scale of 1 gives a height of 2.
Mesh Cylinder() {
    MeshBuilder b;
    b.Cone(At({}), 0.5f, 0.5f, -1.0f, 1.0f, 16, Paint{}, true);
    return b.Finish();
}

// The straight side spans y from -0.5 to 0.5 and the two half spheres of radius 0.5 add the rest,
// for a total height of 2. The side is built without its end discs, which the caps would hide.
Mesh Capsule() {
    MeshBuilder b;
    b.Cone(At({}), 0.5f, 0.5f, -0.5f, 0.5f, 16, Paint{}, true, false, false);
    const int rings = 6, segments = 16;
    const auto at = [&](int ring, int seg, float sign) {
        // Ring 0 is the pole and the last ring the equator, where the cap meets the side; ring 3
        // of 6 lies at 45 degrees.
        const float polar = 0.5f * kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float az = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
        return Vector3{std::sin(polar) * std::cos(az), sign * std::cos(polar), std::sin(polar) * std::sin(az)};
    };
    for (const float sign : {1.0f, -1.0f}) {
        const Vector3 offset{0.0f, 0.5f * sign, 0.0f};
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                // Points on a unit sphere serve twice: unchanged as smooth normals, and halved and
                // shifted as positions.
                const Vector3 n00 = at(r, s, sign), n01 = at(r, s + 1, sign), n11 = at(r + 1, s + 1, sign),
                              n10 = at(r + 1, s, sign);
                // On ring 0 the first two corners fall together at the pole, so this triangle
                // would have no area; the other one closes the cap alone.
                if (r > 0)
                    b.SmoothTriangle(n00 * 0.5f + offset, n00, n01 * 0.5f + offset, n01, n11 * 0.5f + offset, n11,
                                     Paint{});
                b.SmoothTriangle(n00 * 0.5f + offset, n00, n11 * 0.5f + offset, n11, n10 * 0.5f + offset, n10, Paint{});
            }
    }
    return b.Finish();
}

// A pine: a short trunk under three stacked cones. Faceted, which reads well at a distance
// and costs few triangles.
Mesh Tree() {
    MeshBuilder b;
    b.Cone(At({}), 0.085f, 0.06f, 0.0f, 0.32f, 7, Paint::Fixed({0.36f, 0.26f, 0.17f}), true, false, false);
    // Each cone starts below the tip of the one beneath, as 0.44 lies under 0.62, so no gap shows
    // between them. The shade brightens towards the top and also sets the turn, giving 32.8, 38
    // and 44 degrees, which keeps the facets from lining up.
    const struct {
        float y0, y1, radius, shade;
    } tiers[] = {{0.2f, 0.62f, 0.5f, 0.82f}, {0.44f, 0.84f, 0.39f, 0.95f}, {0.65f, 1.0f, 0.27f, 1.1f}};
    for (const auto& t : tiers) {
        b.Cone(At({}, Quaternion::Euler(0.0f, t.shade * 40.0f, 0.0f)), t.radius, 0.0f, t.y0, t.y1, 9,
               Paint::Tinted({t.shade, t.shade, t.shade}), false, true, false);
    }
    return b.Finish();
}

// A boulder: a once-subdivided icosahedron pushed in and out by a few waves, flattened where it
// meets the ground and fitted into the unit box standing on the origin.
Mesh Rock() {
    // The golden ratio, about 1.618, places the twelve corners of a regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) p = p.Normalized();
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    std::map<std::pair<int, int>, int> midpoints;
    // Returns the index of an edge's midpoint, pushed out to the unit sphere, and makes it on
    // first use. The two faces at an edge name its ends in opposite order, so the key is sorted to
    // let them share one vertex. std::minmax yields references, which hold here because a and c
    // outlive the key.
    const auto mid = [&](int a, int c) {
        const auto key = std::minmax(a, c);
        auto it = midpoints.find(key);
        if (it != midpoints.end()) return it->second;
        v.push_back((v[a] + v[c]).Normalized());
        midpoints[key] = static_cast<int>(v.size()) - 1;
        return static_cast<int>(v.size()) - 1;
    };
    std::vector<std::array<int, 3>> finer;
    for (const auto& f : faces) {
        // Each face becomes three corner triangles and a middle one, all in the parent's winding:
        // 20 faces turn into 80, and 12 corners plus 30 edge midpoints make 42 vertices.
        const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
        finer.push_back({f[0], ab, ca});
        finer.push_back({f[1], bc, ab});
        finer.push_back({f[2], ca, bc});
        finer.push_back({ab, bc, ca});
    }
    for (auto& p : v) {
        // The waves add up to at most 0.28 either way, so a point keeps between 0.72 and 1.28 of
        // its distance and the surface cannot turn inside out.
        const float bump = 0.13f * std::sin(3.1f * p.x + 1.7f * p.y + 0.4f) +
                           0.09f * std::sin(4.3f * p.z - 2.2f * p.x + 1.1f) + 0.06f * std::sin(7.0f * p.y + 5.0f * p.z);
        p = Vector3::Scale(p * (1.0f + bump), {1.0f, 0.8f, 0.95f});
        // Points below the limit are lifted onto one level, which makes the flat underside.
        p.y = std::max(p.y, -0.55f);
    }
    // The bounds must be taken after the bumps and the flattening, as both change the extent.
    Vector3 lo = v[0], hi = v[0];
    for (const auto& p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    for (auto& p : v) {
        // Maps x and z to -0.5..0.5 and y to 0..1. With x running from -1 to 1.1, a point at 0.05
        // lands on 0.
        p = {(p.x - lo.x) / (hi.x - lo.x) - 0.5f, (p.y - lo.y) / (hi.y - lo.y), (p.z - lo.z) / (hi.z - lo.z) - 0.5f};
    }
    MeshBuilder b;
    const Vector3 centre{0.0f, 0.5f, 0.0f};
    for (std::size_t i = 0; i < finer.size(); ++i) {
        const auto& f = finer[i];
        // A scattered but repeatable shade per face between 0.88 and 1.04: faces 0, 1 and 2 leave
        // remainders 0, 10 and 9 and get 0.88, 1.04 and 1.024.
        const float shade = 0.88f + 0.16f * static_cast<float>((i * 7919u) % 11u) / 10.0f;
        const Vector3 c = (v[f[0]] + v[f[1]] + v[f[2]]) / 3.0f;
        // The direction from the middle of the rock to the face tells the builder which way is
        // out.
        b.Triangle(v[f[0]], v[f[1]], v[f[2]], Paint::Tinted({shade, shade, shade}), c - centre);
    }
    return b.Finish();
}

// Walls with two rows of windows and a door under a gabled roof, all inside the unit box.
Mesh Building() {
    MeshBuilder b;
    const float eaves = 0.78f;
    b.Box(At({}), {-0.5f, 0.0f, -0.5f}, {0.5f, eaves, 0.5f}, Paint{});
    const Paint roof = Paint::Fixed({0.3f, 0.28f, 0.28f});
    const float o = 0.02f;  // the roof's overhang
    const Vector3 ridgeS{0.0f, 1.0f, -0.5f - o}, ridgeN{0.0f, 1.0f, 0.5f + o};
    // The eaves sit 0.01 below the top of the walls, so the roof's underside does not share a
    // plane with the top of the wall box.
    const Vector3 eW0{-0.5f - o, eaves - 0.01f, -0.5f - o}, eW1{-0.5f - o, eaves - 0.01f, 0.5f + o};
    const Vector3 eE0{0.5f + o, eaves - 0.01f, -0.5f - o}, eE1{0.5f + o, eaves - 0.01f, 0.5f + o};
    // The last argument points only roughly out of the slope and is not of unit length; the true
    // normal of this side runs along about (-1, 2.26, 0).
    b.Quad(eW0, eW1, ridgeN, ridgeS, roof, {-1.0f, 2.0f, 0.0f});
    b.Quad(eE0, eE1, ridgeN, ridgeS, roof, {1.0f, 2.0f, 0.0f});
    b.Quad(eW0, eW1, eE1, eE0, roof, Vector3::Down());
    // Gable ends in the wall colour.
    b.Triangle({-0.5f, eaves, -0.5f}, {0.5f, eaves, -0.5f}, {0.0f, 1.0f, -0.5f}, Paint{}, Vector3::Back());
    b.Triangle({-0.5f, eaves, 0.5f}, {0.5f, eaves, 0.5f}, {0.0f, 1.0f, 0.5f}, Paint{}, Vector3::Forward());

    const Paint glass = Paint::Fixed({0.16f, 0.2f, 0.26f});
    const Paint door = Paint::Fixed({0.25f, 0.18f, 0.12f});
    // Windows and door float 0.006 in front of the wall, as surfaces in the same plane would
    // flicker against each other.
    const float out = 0.5f + 0.006f;
    for (int side = 0; side < 4; ++side) {
        const Quaternion turn = Quaternion::Euler(0.0f, 90.0f * static_cast<float>(side), 0.0f);
        // Places a rectangle on the current wall: u runs along it and y up it. It is laid out on
        // the -z wall and then turned, position and facing together.
        const auto face = [&](float u0, float u1, float y0, float y1, const Paint& paint) {
            const Frame f = At({}, turn);
            b.Quad(f.Point({u0, y0, -out}), f.Point({u1, y0, -out}), f.Point({u1, y1, -out}), f.Point({u0, y1, -out}),
                   paint, f.Direction(Vector3::Back()));
        };
        for (int row = 0; row < 2; ++row) {
            // The rows span 0.16 to 0.32 and 0.46 to 0.62, clear of the eaves at 0.78.
            const float y0 = row == 0 ? 0.16f : 0.46f;
            for (int col = 0; col < 3; ++col) {
                // The door takes the place of the middle lower window on the first side, where the
                // two would overlap.
                if (side == 0 && row == 0 && col == 1) continue;
                const float u = -0.3f + 0.3f * static_cast<float>(col);
                face(u - 0.08f, u + 0.08f, y0, y0 + 0.16f, glass);
            }
        }
        if (side == 0) face(-0.07f, 0.07f, 0.0f, 0.3f, door);
    }
    return b.Finish();
}

Mesh Pole() {
    MeshBuilder b;
    b.Cone(At({}), 0.5f, 0.5f, 0.0f, 0.93f, 10, Paint{}, true, false, false);
    // The cap is slightly wider than the shaft, so its sides stand clear of it, and it keeps its
    // orange whatever the material says.
    b.Cone(At({}), 0.52f, 0.52f, 0.93f, 1.0f, 10, Paint::Fixed({0.95f, 0.42f, 0.1f}), true, true, true);
    return b.Finish();
}

// The launch pad in metres: a slab whose top is 5 cm below the origin, a team-coloured border
// and a chevron pointing along the pad's forward, where the drone faces when put on it.
Mesh Pad() {
    MeshBuilder b;
    const float top = -0.05f, bottom = -0.13f, h = 0.6f;
    b.Box(At({}), {-h, bottom, -h}, {h, top, h}, Paint::Tinted({1, 1, 1}, 0));
    // The second argument picks the other material colour, so the border and chevron can change
    // apart from the slab.
    const Paint team = Paint::Tinted({1, 1, 1}, 1);
    const float w = 0.07f, t = 0.006f;
    b.Box(At({}), {-h, top, -h}, {h, top + t, -h + w}, team);
    b.Box(At({}), {-h, top, h - w}, {h, top + t, h}, team);
    // The side strips stop where the front and back ones begin, so no two overlap at the corners.
    b.Box(At({}), {-h, top, -h + w}, {-h + w, top + t, h - w}, team);
    b.Box(At({}), {h - w, top, -h + w}, {h, top + t, h - w}, team);
    // A chevron by the front edge.
    const float y = top + t;
    // Each half is a band 0.07 deep, and the two mirror each other and meet at x = 0. The tip at z
    // = 0.5 stays 0.03 short of the border, which starts at 0.53.
    b.Quad({-0.18f, y, 0.3f}, {-0.18f, y, 0.37f}, {0.0f, y, 0.5f}, {0.0f, y, 0.43f}, team, Vector3::Up());
    b.Quad({0.18f, y, 0.3f}, {0.18f, y, 0.37f}, {0.0f, y, 0.5f}, {0.0f, y, 0.43f}, team, Vector3::Up());
    return b.Finish();
}

// The coloured lining of a gate's opening, inside the unit square about the origin; the race
// lights a gate by its material colour.
Mesh Gate() {
    MeshBuilder b;
    // The lining is 0.035 thick, which leaves an opening of 0.93 across, and it reaches 0.06 to
    // either side of the gate's plane.
    const float in = 0.465f, out = 0.5f, d = 0.06f;
    b.Box(At({}), {-out, -out, -d}, {out, -in, d}, Paint{});
    b.Box(At({}), {-out, in, -d}, {out, out, d}, Paint{});
    b.Box(At({}), {-out, -in, -d}, {-in, in, d}, Paint{});
    b.Box(At({}), {in, -in, -d}, {out, in, d}, Paint{});
    return b.Finish();
}

Mesh GateRound() {
    MeshBuilder b;
    const float in = 0.465f, out = 0.5f, d = 0.06f;
    const int segments = 28;
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2.0f * kPi * static_cast<float>(s) / segments,
                    a1 = 2.0f * kPi * static_cast<float>(s + 1) / segments;
        const Vector3 u0{std::cos(a0), std::sin(a0), 0.0f}, u1{std::cos(a1), std::sin(a1), 0.0f};
        const Vector3 back{0, 0, -d}, front{0, 0, d};
        // The direction through the middle of the segment, used outwards for the outer wall and
        // negated for the inner one, which faces the centre.
        const Vector3 um = (u0 + u1) * 0.5f;
        // Four quads close the ring's rectangular section: outer wall, inner wall, back and front.
        // Segments need no end faces because each meets the next.
        b.Quad(u0 * out + back, u1 * out + back, u1 * out + front, u0 * out + front, Paint{}, um);
        b.Quad(u0 * in + back, u1 * in + back, u1 * in + front, u0 * in + front, Paint{}, -um);
        b.Quad(u0 * in + back, u1 * in + back, u1 * out + back, u0 * out + back, Paint{}, Vector3::Back());
        b.Quad(u0 * in + front, u1 * in + front, u1 * out + front, u0 * out + front, Paint{}, Vector3::Forward());
    }
    return b.Finish();
}

// The racing drone in its model units (one unit is 0.12272 m): a carbon frame with four arms on
// the diagonals, motors at their ends, a battery on top, a camera pod at the front and an
// antenna at the back. The on-board camera sits inside the pod, so the pod has no face towards it.
Mesh DroneFrame() {
    MeshBuilder b;
    const Paint carbon = Paint::Tinted({0.13f, 0.13f, 0.14f});
    const Paint metal = Paint::Fixed({0.28f, 0.28f, 0.31f});
    const Paint bell = Paint::Fixed({0.85f, 0.22f, 0.1f});
    const Paint dark = Paint::Fixed({0.08f, 0.08f, 0.09f});
    const float s = 0.636f;  // motor half spacing
    b.Box(At({}), {-0.3f, -0.04f, -0.6f}, {0.3f, 0.02f, 0.6f}, carbon);
    for (const float yaw : {45.0f, -45.0f, 135.0f, -135.0f}) {
        // The motors sit at (±s, ±s), so an arm along the diagonal needs s times the square root
        // of 2, about 0.9, to end under the motor's centre.
        b.Box(At({}, Quaternion::Euler(0.0f, yaw, 0.0f)), {-0.07f, -0.035f, 0.0f}, {0.07f, 0.025f, s * 1.4142f},
              carbon);
    }
    for (const Vector3 m : {Vector3{-s, 0, s}, Vector3{s, 0, s}, Vector3{s, 0, -s}, Vector3{-s, 0, -s}}) {
        // Base, bell and shaft are stacked, each starting at the height where the one below ends:
        // 0.02, then 0.19.
        b.Cone(At(m), 0.14f, 0.14f, -0.05f, 0.02f, 12, metal, true);
        b.Cone(At(m), 0.13f, 0.13f, 0.02f, 0.19f, 12, bell, true, false, true);
        b.Cone(At(m), 0.025f, 0.025f, 0.19f, 0.26f, 6, metal, true, false, true);
    }
    b.Box(At({}), {-0.2f, 0.02f, -0.32f}, {0.2f, 0.15f, 0.3f}, dark);
    b.Box(At({}), {-0.28f, 0.15f, -0.5f}, {0.28f, 0.19f, 0.42f}, carbon);
    b.Box(At({}), {-0.2f, 0.19f, -0.45f}, {0.2f, 0.41f, 0.25f}, Paint::Fixed({0.86f, 0.72f, 0.22f}));
    b.Box(At({}), {-0.21f, 0.25f, -0.2f}, {0.21f, 0.31f, -0.08f}, dark);  // the battery strap
    // Camera pod and lens, looking forward.
    b.Box(At({}), {-0.15f, 0.04f, 0.34f}, {0.15f, 0.31f, 0.6f}, dark);
    // A quarter turn about x lays the cone's axis along +z, so the heights that follow are
    // distances forward; 0.6 is the front face of the pod.
    const Frame lens = At({0.0f, 0.18f, 0.0f}, Quaternion::Euler(90.0f, 0.0f, 0.0f));
    b.Cone(lens, 0.075f, 0.07f, 0.6f, 0.7f, 10, metal, true, false, false);
    b.Cone(lens, 0.07f, 0.07f, 0.7f, 0.705f, 10, Paint::Fixed({0.15f, 0.25f, 0.45f}), true, false, true);
    // Rooted on the battery's top at 0.41 and leaning 35 degrees backwards, which puts the tip
    // near y = 0.84 and z = -0.68.
    const Frame antenna = At({0.0f, 0.41f, -0.38f}, Quaternion::Euler(-35.0f, 0.0f, 0.0f));
    b.Cone(antenna, 0.02f, 0.02f, 0.0f, 0.42f, 5, dark, true, false, false);
    b.Cone(antenna, 0.045f, 0.045f, 0.42f, 0.52f, 6, Paint::Fixed({0.9f, 0.15f, 0.1f}), true);
    return b.Finish();
}

// Three slightly pitched blades about a hub, in the drone's model units; the origin is the hub
// on the motor shaft.
Mesh Propeller() {
    MeshBuilder b;
    b.Cone(At({}), 0.065f, 0.05f, -0.03f, 0.05f, 8, Paint::Fixed({0.3f, 0.3f, 0.32f}), true);
    const Paint blade = Paint::Tinted({0.55f, 0.82f, 0.95f});
    for (int i = 0; i < 3; ++i) {
        // The pitch applies first, about the blade's own length along x, and the yaw then carries
        // the pitched blade to its place. In the other order the blades would tilt about one
        // common axis instead of each about its own.
        const Frame f = At(
            {}, Quaternion::Euler(0.0f, 120.0f * static_cast<float>(i), 0.0f) * Quaternion::Euler(14.0f, 0.0f, 0.0f));
        b.Box(f, {0.0f, -0.01f, -0.055f}, {0.5f, 0.01f, 0.045f}, blade);
    }
    return b.Finish();
}

// What a spinning propeller leaves to the eye: a thin disc over the blades' sweep, coloured
// (and made see-through) by its material.
Mesh PropellerDisc() {
    MeshBuilder b;
    // The radius goes just past the blades, whose tips reach 0.5, so the disc covers their whole
    // sweep.
    b.Cone(At({}), 0.52f, 0.52f, -0.004f, 0.004f, 24, Paint::Tinted({1, 1, 1}), false);
    return b.Finish();
}

}  // namespace

// A name without a detailed version falls through to the simple table, so asking for detail never
// loses a model found there. Names must match exactly, and an unknown one gives an empty result.
std::optional<Mesh> ProceduralModels::Build(std::string_view name, bool detailed) {
    if (detailed)
        if (auto rich = DetailedModels::Build(name)) return rich;
    static constexpr std::pair<std::string_view, Mesh (*)()> kModels[] = {
        {"cube", Cube},
        {"sphere", SphereModel},
        {"plane", Plane},
        {"quad", QuadModel},
        {"cylinder", Cylinder},
        {"capsule", Capsule},
        {"tree", Tree},
        {"rock", Rock},
        {"building", Building},
        {"pole", Pole},
        {"pad", Pad},
        {"gate", Gate},
        {"gate_round", GateRound},
        {"drone_frame", DroneFrame},
        {"propeller", Propeller},
        {"propeller_disc", PropellerDisc},
    };
    for (const auto& [known, build] : kModels)
        if (known == name) return build();
    return std::nullopt;
}

// A full unit sphere seen from its centre, reaching below the horizon to straight down. Normals
// and outline directions stay zero and the colour white; only the position carries information.
Mesh ProceduralModels::SkyDome() {
    Mesh d;
    // Rings crowd near the horizon, 1.5 degrees apart at 0 and 20 or more near the top, to give
    // the finest steps there.
    constexpr float kElevations[] = {90, 70, 50, 35, 22, 13, 7, 3.5f, 1.5f, 0, -1.5f, -4, -10, -25, -90};
    constexpr int kSegments = 32;
    for (const float e : kElevations) {
        const float el = e * kPi / 180.0f;
        // The first column is repeated at the end, so a ring has 33 vertices for 32 segments and
        // an index never has to wrap around.
        for (int s = 0; s <= kSegments; ++s) {
            const float az = 2.0f * kPi * static_cast<float>(s) / kSegments;
            const float x = std::cos(el) * std::cos(az), y = std::sin(el), z = std::cos(el) * std::sin(az);
            d.vertices.push_back({x, y, z, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0});
        }
    }
    const int rings = static_cast<int>(sizeof kElevations / sizeof kElevations[0]);
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // Row-major index into the rings: segment 0 of ring 1 is vertex 33.
            const auto at = [&](int ring, int seg) { return static_cast<std::uint32_t>(ring * (kSegments + 1) + seg); };
            // Two triangles per cell. At the two poles a whole ring falls on one point, so one of
            // each pair there has practically no area.
            d.indices.insert(d.indices.end(),
                             {at(r, s), at(r + 1, s), at(r, s + 1), at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
        }
    d.boundsRadius = 1.0f;
    return d;
}

// A square touching the unit sphere in the given direction, which must not be zero. The half angle
// is measured from the centre to the middle of an edge and must stay below 90 degrees.
Mesh ProceduralModels::SkyPatch(Vector3 towards, float halfAngleDegrees) {
    Mesh d;
    const Vector3 f = towards.Normalized();
    // A direction close to vertical is nearly parallel to up and would make the cross product
    // vanish, so right takes over from about 64 degrees of elevation.
    const Vector3 across = std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Right();
    const Vector3 u = Vector3::Cross(across, f).Normalized(), v = Vector3::Cross(f, u);
    // At distance 1 the tangent is half the edge length: 45 degrees gives 1, a square two units
    // wide.
    const float t = std::tan(halfAngleDegrees * kPi / 180.0f);
    for (const auto& [a, b] :
         {std::pair{-1.0f, -1.0f}, std::pair{1.0f, -1.0f}, std::pair{1.0f, 1.0f}, std::pair{-1.0f, 1.0f}}) {
        const Vector3 p = f + u * (a * t) + v * (b * t);
        // The first two normal fields carry the place within the patch, from -1 to 1 on both axes,
        // instead of a direction.
        d.vertices.push_back({p.x, p.y, p.z, a, b, 0, 1, 1, 1, 0, 0, 0, 0});
    }
    d.indices = {0, 1, 2, 0, 2, 3};
    d.boundsRadius = 1.0f;
    return d;
}

}  // namespace qd
