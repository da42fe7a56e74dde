#include "platform/render/gl/DetailedModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "platform/render/MeshBuilder.h"

namespace qd {

namespace {

using Paint = MeshBuilder::Paint;
using Frame = MeshBuilder::Frame;

constexpr float kPi = 3.14159265359f;
constexpr float kDeg = kPi / 180.0f;

Frame At(Vector3 origin, Quaternion rotation = Quaternion::Identity()) { return {origin, rotation}; }

// A frame whose y runs along +z (a battery's length, a lens's axis).
Quaternion AlongZ(float upDegrees = 0.0f) { return Quaternion::Euler(90.0f - upDegrees, 0.0f, 0.0f); }
// A frame whose y runs along -x, its x along +y: an outline drawn in (height, depth).
Quaternion AlongX() { return Quaternion::Euler(0.0f, 0.0f, 90.0f); }

// A small, repeatable scatter in 0..1, so that the variety of a model is the same every start.
float Scatter(int i, int salt) {
    const unsigned h = (static_cast<unsigned>(i) * 2654435761u) ^ (static_cast<unsigned>(salt) * 40503u + 0x9e37u);
    return static_cast<float>((h >> 8) % 1000u) / 999.0f;
}

// ---- The racing drone, in its model units (one unit is 0.12272 m), nose along +z ----

constexpr float kMotor = 0.636f;  // motor half spacing, where the template puts the propellers

void DroneArms(MeshBuilder& b, const Paint& carbon, const Paint& edge) {
    // Each arm is the hull of a narrow root under the plates and the round motor mount at its
    // tip, so it reads as one cut piece of carbon.
    const float length = kMotor * std::sqrt(2.0f), mount = 0.12f;
    std::vector<Vector2> arm = {{-0.075f, 0.08f}, {0.075f, 0.08f}};
    for (int i = 0; i <= 8; ++i) {
        const float a = kPi * static_cast<float>(i) / 8.0f;
        arm.push_back({mount * std::cos(a), length + mount * std::sin(a)});
    }
    for (const float yaw : {45.0f, -45.0f, 135.0f, -135.0f})
        b.Prism(At({}, Quaternion::Euler(0.0f, yaw, 0.0f)), arm, -0.045f, 0.0f, carbon, edge);
    const std::vector<Vector2> plate = {{-0.14f, -0.4f}, {0.14f, -0.4f}, {0.23f, -0.3f}, {0.23f, 0.3f},
                                        {0.14f, 0.4f},   {-0.14f, 0.4f}, {-0.23f, 0.3f}, {-0.23f, -0.3f}};
    b.Prism(At({}), plate, -0.04f, 0.01f, carbon, edge);
}

void DroneMotors(MeshBuilder& b) {
    const Paint stator = Paint::Fixed({0.1f, 0.1f, 0.11f});
    // Gold, not red: a red bell would read as the red team from across the field.
    const Paint bell = Paint::Fixed({0.86f, 0.58f, 0.16f});
    const Paint metal = Paint::Fixed({0.62f, 0.63f, 0.66f});
    for (const Vector3 m : {Vector3{-kMotor, 0, kMotor}, Vector3{kMotor, 0, kMotor}, Vector3{kMotor, 0, -kMotor},
                            Vector3{-kMotor, 0, -kMotor}}) {
        b.Cone(At(m), 0.118f, 0.112f, 0.0f, 0.035f, 14, stator, true, false, false);
        b.Cone(At(m), 0.112f, 0.112f, 0.035f, 0.115f, 14, bell, true, false, false);
        // The bell's chamfered top with the shaft and its clip.
        b.Cone(At(m), 0.112f, 0.078f, 0.115f, 0.135f, 14, stator, true, false, true);
        b.Cone(At(m), 0.022f, 0.022f, 0.135f, 0.16f, 6, metal, true, false, true);
    }
}

void DroneStack(MeshBuilder& b, const Paint& carbon, const Paint& edge) {
    const Paint metal = Paint::Fixed({0.62f, 0.63f, 0.66f});
    const Paint board = Paint::Fixed({0.07f, 0.16f, 0.1f});
    const Paint chip = Paint::Fixed({0.04f, 0.04f, 0.05f});
    for (const Vector3 at :
         {Vector3{-0.17f, 0, -0.3f}, Vector3{0.17f, 0, -0.3f}, Vector3{-0.17f, 0, 0.24f}, Vector3{0.17f, 0, 0.24f}})
        b.Cone(At(at), 0.026f, 0.026f, 0.01f, 0.2f, 6, metal, true, false, false);
    // The flight controller over the speed controller, on their own little posts.
    b.Box(At({}), {-0.125f, 0.04f, -0.17f}, {0.125f, 0.058f, 0.1f}, board);
    b.Box(At({}), {-0.115f, 0.11f, -0.16f}, {0.115f, 0.126f, 0.09f}, board);
    b.Box(At({}), {-0.05f, 0.126f, -0.08f}, {0.05f, 0.138f, 0.02f}, chip);
    // The big capacitor on the power leads, lying across the back.
    b.Cone(At({0.0f, 0.075f, -0.3f}, Quaternion::Euler(0.0f, 0.0f, 90.0f)), 0.04f, 0.04f, -0.12f, 0.12f, 8,
           Paint::Fixed({0.1f, 0.12f, 0.3f}), true);
    const std::vector<Vector2> top = {{-0.1f, -0.5f}, {0.1f, -0.5f},  {0.19f, -0.36f}, {0.19f, 0.25f},
                                      {0.12f, 0.3f},  {-0.12f, 0.3f}, {-0.19f, 0.25f}, {-0.19f, -0.36f}};
    b.Prism(At({}), top, 0.2f, 0.222f, carbon, edge);
}

void DroneBattery(MeshBuilder& b, const Paint& tpu) {
    const Paint wrap = Paint::Fixed({0.86f, 0.72f, 0.22f});
    const Paint ends = Paint::Fixed({0.11f, 0.11f, 0.12f});
    const Paint strap = Paint::Fixed({0.06f, 0.06f, 0.07f});
    const Paint buckle = Paint::Fixed({0.7f, 0.7f, 0.72f});
    b.Box(At({}), {-0.15f, 0.222f, -0.34f}, {0.15f, 0.232f, 0.24f}, tpu);  // the grip pad
    const float y = 0.232f + 0.105f;
    const Frame body = At({0.0f, y, 0.0f}, AlongZ());
    // Along the frame's y is along the drone's z; its z is the drone's down.
    b.Tube(body, 0.16f, 0.105f, -0.34f, -0.27f, 16, ends, 0.8f, true);
    b.Tube(body, 0.16f, 0.105f, -0.27f, 0.19f, 16, wrap, 0.8f);
    b.Tube(body, 0.16f, 0.105f, 0.19f, 0.26f, 16, ends, 0.8f, true);
    // Two straps round battery and top plate, buckled on top.
    for (const float z : {-0.2f, 0.06f}) {
        b.Tube(At({0.0f, y - 0.012f, 0.0f}, AlongZ()), 0.172f, 0.13f, z, z + 0.07f, 16, strap, 0.8f);
        b.Box(At({}), {-0.05f, y + 0.105f, z - 0.005f}, {0.05f, y + 0.128f, z + 0.075f}, buckle);
    }
}

// The camera between two side plates at the nose, tilted up as pilots fly it; all of it behind
// the on-board camera's mount, which sits just in front of the lens.
void DroneCamera(MeshBuilder& b, const Paint& tpu) {
    const std::vector<Vector2> cheek = {{0.0f, 0.3f},   {0.0f, 0.6f},  {0.08f, 0.67f},
                                        {0.25f, 0.63f}, {0.29f, 0.5f}, {0.27f, 0.38f}};
    for (const float x : {-0.1f, 0.125f}) b.Prism(At({x, 0.0f, 0.0f}, AlongX()), cheek, 0.0f, 0.025f, tpu, tpu);
    const float tilt = 25.0f;
    const Frame cam = At({0.0f, 0.18f, 0.5f}, AlongZ(tilt));
    const Paint housing = Paint::Fixed({0.12f, 0.12f, 0.13f});
    b.Tube(cam, 0.078f, 0.078f, -0.1f, 0.06f, 12, housing, 0.9f, true);
    b.Cone(cam, 0.058f, 0.052f, 0.06f, 0.13f, 12, Paint::Fixed({0.2f, 0.2f, 0.22f}), true, false, false);
    b.Cone(cam, 0.06f, 0.06f, 0.12f, 0.138f, 12, Paint::Fixed({0.05f, 0.05f, 0.06f}), true, false, false);
    b.Cone(cam, 0.045f, 0.04f, 0.13f, 0.142f, 12, Paint::Fixed({0.15f, 0.25f, 0.5f}), true, false, true);
    // The screws the camera swings on, through the side plates.
    b.Cone(At({-0.14f, 0.18f, 0.5f}, AlongX()), 0.022f, 0.022f, -0.28f, 0.0f, 6, Paint::Fixed({0.62f, 0.63f, 0.66f}),
           false);
}

void DroneAntenna(MeshBuilder& b, const Paint& tpu) {
    b.Box(At({}), {-0.06f, 0.222f, -0.5f}, {0.06f, 0.3f, -0.41f}, tpu);
    const Frame antenna = At({0.0f, 0.28f, -0.455f}, Quaternion::Euler(-25.0f, 0.0f, 0.0f));
    b.Cone(antenna, 0.02f, 0.018f, 0.0f, 0.46f, 6, Paint::Fixed({0.08f, 0.08f, 0.09f}), true, false, false);
    b.Cone(antenna, 0.03f, 0.03f, 0.46f, 0.6f, 8, Paint::Fixed({0.12f, 0.12f, 0.13f}), true, false, false);
    b.Cone(antenna, 0.03f, 0.0f, 0.6f, 0.64f, 8, tpu, true, false, false);
}

// Material 0 tints the carbon (a lap ghost's colour reaches it there), material 1 the soft
// printed parts, so a drone given two colours shows both.
Mesh DroneFrame() {
    MeshBuilder b;
    const Paint carbon = Paint::Tinted({0.1f, 0.1f, 0.11f});
    const Paint edge = Paint::Tinted({0.22f, 0.22f, 0.24f});
    const Paint tpu = Paint::Tinted({0.92f, 0.92f, 0.9f}, 1);
    DroneArms(b, carbon, edge);
    DroneMotors(b);
    DroneStack(b, carbon, edge);
    DroneBattery(b, tpu);
    DroneCamera(b, tpu);
    DroneAntenna(b, tpu);
    return b.Finish();
}

// Three twisted, tapered blades about a hub with its nut; the origin is the hub on the shaft.
Mesh Propeller() {
    MeshBuilder b;
    b.Cone(At({}), 0.06f, 0.06f, -0.03f, 0.025f, 10, Paint::Fixed({0.25f, 0.25f, 0.27f}), true);
    b.Cone(At({}), 0.035f, 0.022f, 0.025f, 0.05f, 6, Paint::Fixed({0.62f, 0.63f, 0.66f}), false, false, true);
    const Paint blade = Paint::Tinted({0.55f, 0.82f, 0.95f});
    struct Station {
        float radius, chord, pitch, sweep;
    };
    constexpr Station kStations[] = {{0.04f, 0.06f, 24, 0.0f},   {0.14f, 0.1f, 20, 0.01f},
                                     {0.26f, 0.105f, 15, 0.02f}, {0.37f, 0.092f, 12, 0.025f},
                                     {0.46f, 0.066f, 10, 0.02f}, {0.505f, 0.025f, 9, 0.012f}};
    constexpr float kThick = 0.012f;
    for (int i = 0; i < 3; ++i) {
        const Quaternion turn = Quaternion::Euler(0.0f, 120.0f * static_cast<float>(i), 0.0f);
        // Each station's leading and trailing edge, top and bottom: a thin section pitched
        // about the blade's length.
        std::vector<std::array<Vector3, 4>> sections;
        for (const Station& s : kStations) {
            const float p = s.pitch * kDeg;
            const Vector3 along{0.0f, -std::sin(p), std::cos(p)};  // the chord, leading edge forward
            const Vector3 up{0.0f, std::cos(p), std::sin(p)};
            const Vector3 mid{s.radius, 0.0f, s.sweep};
            const Vector3 lead = mid + along * (0.5f * s.chord), trail = mid - along * (0.5f * s.chord);
            sections.push_back({turn * (lead + up * (0.5f * kThick)), turn * (trail + up * (0.5f * kThick)),
                                turn * (lead - up * (0.2f * kThick)), turn * (trail - up * (0.2f * kThick))});
        }
        const Vector3 upward = turn * Vector3::Up(), leading = turn * Vector3::Forward();
        for (std::size_t k = 0; k + 1 < sections.size(); ++k) {
            const auto& a = sections[k];
            const auto& c = sections[k + 1];
            b.Quad(a[0], a[1], c[1], c[0], blade, upward);
            b.Quad(a[2], a[3], c[3], c[2], blade, -upward);
            b.Quad(a[0], a[2], c[2], c[0], blade, leading);
            b.Quad(a[1], a[3], c[3], c[1], blade, -leading);
        }
        const auto& tip = sections.back();
        b.Quad(tip[0], tip[1], tip[3], tip[2], blade, turn * Vector3::Right());
    }
    return b.Finish();
}

// ---- Gates: foam pads round the opening, in the unit square about the origin ----

constexpr float kPadOuter = 0.5f, kPadInner = 0.455f, kPadDepth = 0.055f;

// Square: four pads meeting at dark corner blocks; the race lights a gate by its material
// colour, which tints the pads.
Mesh Gate() {
    MeshBuilder b;
    const float centre = (kPadOuter + kPadInner) * 0.5f, half = (kPadOuter - kPadInner) * 0.5f;
    const Paint pad = Paint::Tinted({1, 1, 1});
    const Paint seam = Paint::Tinted({0.55f, 0.55f, 0.55f});
    const Paint block = Paint::Fixed({0.12f, 0.12f, 0.13f});
    const auto bar = [&](const Frame& f) {
        // Sewn sections: a slightly fuller pad between darker seams.
        const float cuts[] = {-0.5f, -0.17f, -0.15f, 0.15f, 0.17f, 0.5f};
        for (int i = 0; i + 1 < 6; ++i) {
            const bool isSeam = i % 2 == 1;
            b.Tube(f, isSeam ? half * 0.9f : half, isSeam ? kPadDepth * 0.92f : kPadDepth, cuts[i], cuts[i + 1], 10,
                   isSeam ? seam : pad);
        }
    };
    for (const float side : {-1.0f, 1.0f}) {
        bar(At({side * centre, 0.0f, 0.0f}));
        bar(At({0.0f, side * centre, 0.0f}, Quaternion::Euler(0.0f, 0.0f, 90.0f)));
    }
    const float d = 0.06f;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f}) {
            const Vector3 lo{std::min(sx * 0.44f, sx * kPadOuter), std::min(sy * 0.44f, sy * kPadOuter), -d};
            const Vector3 hi{std::max(sx * 0.44f, sx * kPadOuter), std::max(sy * 0.44f, sy * kPadOuter), d};
            b.Box(At({}), lo, hi, block);
        }
    return b.Finish();
}

// Round: one ring of foam, its section round in the gate's plane, with four dark clamps.
Mesh GateRound() {
    MeshBuilder b;
    const float centre = (kPadOuter + kPadInner) * 0.5f, half = (kPadOuter - kPadInner) * 0.5f;
    constexpr int kAround = 32, kSides = 8;
    const Paint pad = Paint::Tinted({1, 1, 1});
    const Paint clamp = Paint::Fixed({0.12f, 0.12f, 0.13f});
    const auto point = [&](int i, int j, float grow, Vector3& normal) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kAround;
        const float t = 2.0f * kPi * static_cast<float>(j) / kSides;
        const Vector3 radial{std::cos(a), std::sin(a), 0.0f};
        normal = radial * (std::cos(t) / half) + Vector3{0, 0, std::sin(t) / kPadDepth};
        return radial * (centre + grow * half * std::cos(t)) + Vector3{0, 0, grow * kPadDepth * std::sin(t)};
    };
    for (int i = 0; i < kAround; ++i) {
        const bool isClamp = i % 8 == 0;
        const float grow = isClamp ? 1.09f : 1.0f;
        for (int j = 0; j < kSides; ++j) {
            Vector3 n00, n10, n11, n01;
            const Vector3 p00 = point(i, j, grow, n00), p10 = point(i + 1, j, grow, n10),
                          p11 = point(i + 1, j + 1, grow, n11), p01 = point(i, j + 1, grow, n01);
            b.SmoothTriangle(p00, n00, p10, n10, p11, n11, isClamp ? clamp : pad);
            b.SmoothTriangle(p00, n00, p11, n11, p01, n01, isClamp ? clamp : pad);
        }
    }
    return b.Finish();
}

// ---- Map obstacles: unit sized, the origin at the foot ----

// A spruce: a tapering trunk under five layered, drooping tiers of branch clumps, each tier
// turned and sized a little differently, so the tree has no two sides alike.
Mesh Tree() {
    MeshBuilder b;
    const Paint bark = Paint::Fixed({0.34f, 0.24f, 0.16f});
    b.Cone(At({}), 0.1f, 0.065f, 0.0f, 0.05f, 7, bark, false, false, false);
    b.Cone(At({}), 0.065f, 0.03f, 0.05f, 0.7f, 7, bark, false, false, false);
    struct Tier {
        float base, apex, radius, shade;
    };
    constexpr Tier kTiers[] = {{0.17f, 0.5f, 0.53f, 0.76f},
                               {0.33f, 0.63f, 0.41f, 0.84f},
                               {0.48f, 0.75f, 0.34f, 0.92f},
                               {0.62f, 0.87f, 0.26f, 1.0f},
                               {0.75f, 1.0f, 0.17f, 1.08f}};
    constexpr int kClumps = 9;
    int tierIndex = 0;
    for (const Tier& t : kTiers) {
        const float turn = 2.0f * kPi * Scatter(tierIndex, 3);
        const Vector3 lean{0.025f * (Scatter(tierIndex, 5) - 0.5f), 0.0f, 0.025f * (Scatter(tierIndex, 7) - 0.5f)};
        const Vector3 apex = Vector3{0.0f, t.apex, 0.0f} + lean * 0.5f;
        const Vector3 under = Vector3{0.0f, t.base + 0.07f, 0.0f} + lean;
        // Rim points alternate between a branch's drooping tip and the hollow between two.
        std::vector<Vector3> rim;
        for (int i = 0; i < 2 * kClumps; ++i) {
            const float a = turn + kPi * static_cast<float>(i) / kClumps;
            const bool tip = i % 2 == 0;
            const float r = t.radius * (tip ? 0.88f + 0.1f * Scatter(i, tierIndex + 11) : 0.7f);
            const float y = t.base + (tip ? 0.0f : 0.05f) + 0.02f * Scatter(i, tierIndex + 17);
            const Vector3 p = Vector3{r * std::cos(a), y, r * std::sin(a)} + lean;
            rim.push_back({std::clamp(p.x, -0.5f, 0.5f), p.y, std::clamp(p.z, -0.5f, 0.5f)});
        }
        for (std::size_t i = 0; i < rim.size(); ++i) {
            const Vector3 p = rim[i], q = rim[(i + 1) % rim.size()];
            const float light = t.shade * (0.93f + 0.14f * Scatter(static_cast<int>(i), tierIndex + 23));
            b.Triangle(apex, p, q, Paint::Tinted({light, light, light}), (p + q) * 0.5f - under + Vector3{0, 0.5f, 0});
            const float dark = t.shade * 0.55f;
            b.Triangle(under, p, q, Paint::Tinted({dark, dark, dark}), Vector3{0, -1.0f, 0} + ((p + q) * 0.5f - under));
        }
        ++tierIndex;
    }
    return b.Finish();
}

// A boulder: a twice-subdivided icosahedron, bumped, then cut by a few planes into the flat
// faces and sharp edges that broken stone shows; lighter where weather bleaches its top,
// darker towards the ground.
Mesh Rock() {
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) p = p.Normalized();
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int round = 0; round < 2; ++round) {
        std::map<std::pair<int, int>, int> midpoints;
        const auto mid = [&](int a, int c) {
            const auto key = std::minmax(a, c);
            if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
            v.push_back((v[static_cast<std::size_t>(a)] + v[static_cast<std::size_t>(c)]).Normalized());
            midpoints[key] = static_cast<int>(v.size()) - 1;
            return static_cast<int>(v.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& f : faces) {
            const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
            finer.push_back({f[0], ab, ca});
            finer.push_back({f[1], bc, ab});
            finer.push_back({f[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces = std::move(finer);
    }
    // Planes that shear a side off, as stone breaks along its seams: outward normal and how far
    // out each stands.
    const std::pair<Vector3, float> kCuts[] = {
        {{0.8f, 0.5f, 0.3f}, 0.62f},  {{-0.6f, 0.3f, 0.75f}, 0.66f},   {{-0.5f, 0.7f, -0.5f}, 0.6f},
        {{0.3f, 0.1f, -0.95f}, 0.7f}, {{-0.95f, -0.1f, -0.2f}, 0.72f}, {{0.1f, 1.0f, 0.1f}, 0.62f},
        {{0.9f, -0.2f, -0.4f}, 0.7f}, {{0.2f, 0.45f, 0.9f}, 0.64f},    {{-0.7f, 0.75f, 0.2f}, 0.6f}};
    int corner = 0;
    std::vector<int> cutBy(v.size(), -1);  // the plane a corner was pushed onto
    for (auto& p : v) {
        const float bump = 0.16f * std::sin(2.3f * p.x + 1.7f * p.y + 0.4f) +
                           0.1f * std::sin(3.1f * p.z - 2.2f * p.x + 1.1f) + 0.05f * std::sin(9.0f * p.y + 6.0f * p.z) +
                           0.05f * (Scatter(corner++, 31) - 0.5f);
        // Lopsided: one end broader and lower than the other.
        p = Vector3::Scale(p * (1.0f + bump), {1.0f, 0.78f - 0.12f * p.x, 0.95f});
        for (int c = 0; c < static_cast<int>(std::size(kCuts)); ++c) {
            const Vector3 n = kCuts[c].first.Normalized();
            const float over = Vector3::Dot(p, n) - kCuts[c].second;
            if (over > 0.0f) {
                p = p - n * over;
                cutBy[static_cast<std::size_t>(corner - 1)] = c;
            }
        }
        p.y = std::max(p.y, -0.55f);
    }
    Vector3 lo = v[0], hi = v[0];
    for (const auto& p : v) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    for (auto& p : v)
        p = {(p.x - lo.x) / (hi.x - lo.x) - 0.5f, (p.y - lo.y) / (hi.y - lo.y), (p.z - lo.z) / (hi.z - lo.z) - 0.5f};
    MeshBuilder b;
    const Vector3 centre{0.0f, 0.45f, 0.0f};
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const auto& f = faces[i];
        const Vector3 a = v[static_cast<std::size_t>(f[0])], c = v[static_cast<std::size_t>(f[1])],
                      d = v[static_cast<std::size_t>(f[2])];
        const Vector3 mid = (a + c + d) / 3.0f;
        const Vector3 n = Vector3::Cross(c - a, d - a).Normalized();
        const float up = std::fabs(n.y);
        const float shade =
            (0.84f + 0.14f * Scatter(static_cast<int>(i), 29)) * (0.72f + 0.28f * std::min(1.0f, mid.y * 2.5f)) +
            0.08f * up * up;
        b.Triangle(a, c, d, Paint::Tinted({shade, shade, shade}), mid - centre);
    }
    return b.Finish();
}

// A house: a plinth, walls with a band between the storeys, framed windows with sills and
// glass that catches the sky, a door in its frame and a tiled, gabled roof with a chimney,
// all inside the unit box (the roof's eaves stand out a little, as they do on the plain one).
Mesh Building() {
    MeshBuilder b;
    const float eaves = 0.78f, o = 0.02f;
    b.Box(At({}), {-0.5f, 0.0f, -0.5f}, {0.5f, eaves, 0.5f}, Paint{});
    b.Box(At({}), {-0.508f, 0.0f, -0.508f}, {0.508f, 0.06f, 0.508f}, Paint::Tinted({0.62f, 0.62f, 0.62f}));
    b.Box(At({}), {-0.506f, 0.4f, -0.506f}, {0.506f, 0.42f, 0.506f}, Paint::Tinted({0.82f, 0.82f, 0.82f}));

    // The roof: rows of tiles, each row standing a little proud of the one above it.
    const Paint tile = Paint::Fixed({0.36f, 0.2f, 0.16f}), tileDark = Paint::Fixed({0.3f, 0.16f, 0.13f});
    const float ridge = 0.985f;
    constexpr int kRows = 5;
    for (const float side : {-1.0f, 1.0f}) {
        for (int r = 0; r < kRows; ++r) {
            const float f0 = static_cast<float>(r) / kRows, f1 = static_cast<float>(r + 1) / kRows;
            const float x0 = side * (0.5f + o) * (1.0f - f0), x1 = side * (0.5f + o) * (1.0f - f1);
            const float y0 = eaves - 0.01f + (ridge - eaves + 0.01f) * f0,
                        y1 = eaves - 0.01f + (ridge - eaves + 0.01f) * f1;
            const float lift = 0.008f;
            b.Quad({x0, y0 + lift, -0.5f - o}, {x0, y0 + lift, 0.5f + o}, {x1, y1, 0.5f + o}, {x1, y1, -0.5f - o},
                   r % 2 == 0 ? tile : tileDark, {side, 2.0f, 0.0f});
            // The row's lower edge, seen from below and beside.
            b.Quad({x0, y0, -0.5f - o}, {x0, y0, 0.5f + o}, {x0, y0 + lift, 0.5f + o}, {x0, y0 + lift, -0.5f - o},
                   tileDark, {side, -0.3f, 0.0f});
        }
    }
    b.Quad({-0.5f - o, eaves - 0.01f, -0.5f - o}, {-0.5f - o, eaves - 0.01f, 0.5f + o},
           {0.5f + o, eaves - 0.01f, 0.5f + o}, {0.5f + o, eaves - 0.01f, -0.5f - o}, tileDark, Vector3::Down());
    b.Box(At({}), {-0.025f, ridge - 0.01f, -0.5f - o}, {0.025f, 1.0f, 0.5f + o}, tileDark);
    b.Box(At({}), {0.18f, 0.8f, 0.12f}, {0.28f, 0.99f, 0.24f}, Paint::Fixed({0.5f, 0.3f, 0.24f}));
    b.Box(At({}), {0.17f, 0.97f, 0.11f}, {0.29f, 0.99f, 0.25f}, Paint::Fixed({0.3f, 0.3f, 0.3f}));
    // Gable ends in the wall colour.
    b.Triangle({-0.5f, eaves, -0.5f}, {0.5f, eaves, -0.5f}, {0.0f, ridge, -0.5f}, Paint{}, Vector3::Back());
    b.Triangle({-0.5f, eaves, 0.5f}, {0.5f, eaves, 0.5f}, {0.0f, ridge, 0.5f}, Paint{}, Vector3::Forward());

    const Paint frame = Paint::Fixed({0.86f, 0.85f, 0.8f});
    const Paint glassLow = Paint::Fixed({0.1f, 0.13f, 0.18f}), glassHigh = Paint::Fixed({0.26f, 0.34f, 0.44f});
    const Paint door = Paint::Fixed({0.3f, 0.19f, 0.11f});
    for (int side = 0; side < 4; ++side) {
        const Frame f = At({}, Quaternion::Euler(0.0f, 90.0f * static_cast<float>(side), 0.0f));
        // A box on the wall, `out` proud of it; u runs along the wall, y up.
        const auto onWall = [&](float u0, float u1, float y0, float y1, float out, const Paint& paint) {
            b.Box(f, {u0, y0, -0.5f - out}, {u1, y1, -0.499f}, paint);
        };
        const auto window = [&](float u, float y0, float w, float h) {
            const float k = 0.014f;
            // Glass a hair off the wall, its upper part lighter where it mirrors the sky; the
            // frame stands out round it so that the glass reads as set into the wall.
            const Vector3 n = f.Direction(Vector3::Back());
            const float g = 0.5f + 0.002f;
            const float split = y0 + h * 0.55f;
            b.Quad(f.Point({u - w, y0, -g}), f.Point({u + w, y0, -g}), f.Point({u + w, split, -g}),
                   f.Point({u - w, split, -g}), glassLow, n);
            b.Quad(f.Point({u - w, split, -g}), f.Point({u + w, split, -g}), f.Point({u + w, y0 + h, -g}),
                   f.Point({u - w, y0 + h, -g}), glassHigh, n);
            onWall(u - w - k, u - w, y0, y0 + h, 0.012f, frame);
            onWall(u + w, u + w + k, y0, y0 + h, 0.012f, frame);
            onWall(u - w - k, u + w + k, y0 + h, y0 + h + k, 0.012f, frame);
            onWall(u - w - 2 * k, u + w + 2 * k, y0 - k, y0, 0.018f, frame);  // the sill
        };
        for (int row = 0; row < 2; ++row) {
            const float y0 = row == 0 ? 0.16f : 0.48f;
            for (int col = 0; col < 3; ++col) {
                if (side == 0 && row == 0 && col == 1) continue;
                window(-0.3f + 0.3f * static_cast<float>(col), y0, 0.075f, 0.17f);
            }
        }
        if (side == 0) {
            onWall(-0.085f, 0.085f, 0.0f, 0.33f, 0.01f, frame);
            onWall(-0.07f, 0.07f, 0.0f, 0.31f, 0.014f, door);
            onWall(-0.11f, 0.11f, 0.0f, 0.03f, 0.02f, Paint::Tinted({0.62f, 0.62f, 0.62f}));  // the step
        }
    }
    return b.Finish();
}

}  // namespace

std::optional<Mesh> DetailedModels::Build(std::string_view name) {
    static constexpr std::pair<std::string_view, Mesh (*)()> kModels[] = {
        {"tree", Tree},
        {"rock", Rock},
        {"building", Building},
        {"gate", Gate},
        {"gate_round", GateRound},
        {"drone_frame", DroneFrame},
        {"propeller", Propeller},
    };
    for (const auto& [known, build] : kModels)
        if (known == name) return build();
    return std::nullopt;
}

}  // namespace qd
