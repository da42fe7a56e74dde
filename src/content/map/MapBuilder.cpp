#include "content/map/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/map/SceneryTemplates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TerrainMesh.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"
#include "world/ConstantDrift.h"
#include "world/MarkerLine.h"
#include "world/PlaceholderSwap.h"
#include "world/WrapAroundMover.h"

namespace qd {

namespace {

// A launch pad: the drone is put on the pad object's position, a hand's width above the pad,
// so that it settles rather than starting inside the pad.
constexpr float kPadSide = 1.2f;
constexpr float kPadThickness = 0.08f;
constexpr float kPadClearance = 0.05f;
const Color kPadBase{0.22f, 0.22f, 0.24f};
// Team colours of the pads: a battle gives a player the team of its place's parity.
const Color kTeamColours[2] = {{0.15f, 0.45f, 0.95f}, {0.95f, 0.25f, 0.2f}};

// Deep enough that a drone at racing speed cannot step over the opening between two physics
// steps (at 50 steps a second, 1 m plus the drone holds up to about 55 m/s).
constexpr float kGateDepth = 1.0f;
constexpr float kFrameThickness = 0.12f;
constexpr int kRingSegments = 12;
const Color kFrameColour{0.15f, 0.15f, 0.15f};
const Color kRacingLine{1.0f, 0.82f, 0.2f, 0.6f};
const Color kBasket{0.45f, 0.32f, 0.18f};

// A round pond as squares turned against each other: their union is a 16-sided figure that
// holds the circle and overshoots it by under 2 %.
constexpr int kPondSquares = 4;
Quaternion PondSquareTurn(int k) { return Quaternion::Euler(0.0f, 22.5f * static_cast<float>(k), 0.0f); }

const char* KindName(MapObstacle::Kind kind) {
    switch (kind) {
        case MapObstacle::Kind::Tree:
            return "tree";
        case MapObstacle::Kind::Rock:
            return "rock";
        case MapObstacle::Kind::Building:
            return "building";
        case MapObstacle::Kind::Pole:
            return "pole";
    }
    return "obstacle";
}

std::string Capitalised(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// The top of a water volume: its squares (one for a box, four turned against each other for a
// round pond) at the surface, in the water object's frame.
std::shared_ptr<const Mesh> WaterSurface(const MapWater& w) {
    MeshBuilder b;
    const auto square = [&b](float halfX, float halfZ, Quaternion turn) {
        b.Quad(turn * Vector3{-halfX, 0.0f, -halfZ}, turn * Vector3{halfX, 0.0f, -halfZ},
               turn * Vector3{halfX, 0.0f, halfZ}, turn * Vector3{-halfX, 0.0f, halfZ}, MeshBuilder::Paint{},
               Vector3::Up());
    };
    if (w.shape == MapWater::Shape::Box) {
        square(w.size.x * 0.5f, w.size.y * 0.5f, Quaternion::Identity());
    } else {
        for (int k = 0; k < kPondSquares; ++k) square(w.radius, w.radius, PondSquareTurn(k));
    }
    return std::make_shared<const Mesh>(b.Finish());
}

MeshRenderer& AddRenderer(GameObject& object, std::string mesh, Color colour, std::string material) {
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.materials = {Material{colour, std::move(material)}};
    return renderer;
}

class Builder {
public:
    Builder(Scene& scene, const MapData& map) : scene_(scene), map_(map) {}

    MapObjects Build() {
        MapObjects out;
        GameObject& root = scene_.CreateObject("Map");
        out.root = &root;
        root_ = &root.GetTransform();
        BuildTerrain();
        BuildWater();
        BuildObstacles();
        BuildScenery();
        BuildMovers();
        BuildLaunchPads(out);
        BuildCourses(out);
        BuildCameras(out);
        GameObject& centre = scene_.CreateObject("Range Centre", root_);
        centre.GetTransform().SetPosition(Ground(map_.rangeCentre.x, map_.rangeCentre.y));
        out.rangeCentre = &centre.GetTransform();
        out.rangeRadius = map_.rangeRadius;
        out.battles = map_.battles;
        out.maxPlayers = map_.maxPlayers;
        out.battleType = map_.battleType;
        out.battleTimer = map_.battleTimer;
        out.raceLaps = map_.raceLaps;
        return out;
    }

private:
    // The ground the physics collides with, so that what stands on it neither floats nor sinks.
    Vector3 Ground(float x, float z) const { return {x, terrain_ ? terrain_->SampleHeight(x, z) : 0.0f, z}; }
    Vector3 Place(Vector3 p, bool onGround) const { return onGround ? Ground(p.x, p.z) + Vector3{0.0f, p.y, 0.0f} : p; }

    Transform& Group(const char* name) { return scene_.CreateObject(name, root_).GetTransform(); }

    void BuildTerrain() {
        const MapTerrain& t = map_.terrain;
        GameObject& terrain = scene_.CreateObject("Terrain", root_);
        terrain.GetTransform().SetPosition(t.Corner());
        auto& field = terrain.AddComponent<HeightfieldCollider>();
        field.SetHeights(t.CountX(), t.CountZ(), t.SizeX(), t.SizeZ(), t.Heights());
        terrain_ = &field;
        // Drawn from the same heights the drone collides with.
        AddRenderer(terrain, "terrain", map_.terrainColour, "grass").renderMesh =
            std::make_shared<const Mesh>(TerrainMesh::Build(t.CountX(), t.CountZ(), t.SizeX(), t.SizeZ(), t.Heights()));
    }

    void BuildWater() {
        if (map_.water.empty()) return;
        Transform& group = Group("Water");
        for (const MapWater& w : map_.water) {
            GameObject& water = scene_.CreateObject(w.name, &group);
            water.SetTag("Water");
            water.GetTransform().SetPositionAndRotation({w.centre.x, w.surface, w.centre.y},
                                                        Quaternion::Euler(0.0f, w.yaw, 0.0f));
            // Drawn as the tops of the object's trigger volumes.
            auto& look = AddRenderer(water, "water", w.colour, "water");
            look.materials.front().shading = Material::Shading::Water;
            look.renderMesh = WaterSurface(w);
            const Vector3 centre{0.0f, -w.depth * 0.5f, 0.0f};
            if (w.shape == MapWater::Shape::Box) {
                auto& box = water.AddComponent<BoxCollider>();
                box.SetSize({w.size.x, w.depth, w.size.y});
                box.SetCenter(centre);
                box.SetIsTrigger(true);
                continue;
            }
            const float side = 2.0f * w.radius;
            for (int k = 0; k < kPondSquares; ++k) {
                GameObject& part = scene_.CreateObject(w.name + " " + std::to_string(k), &water.GetTransform());
                part.SetTag("Water");
                part.GetTransform().SetLocalRotation(PondSquareTurn(k));
                auto& box = part.AddComponent<BoxCollider>();
                box.SetSize({side, w.depth, side});
                box.SetCenter(centre);
                box.SetIsTrigger(true);
            }
        }
    }

    Transform& Obstacles() {
        if (!obstacles_) obstacles_ = &Group("Obstacles");
        return *obstacles_;
    }

    void BuildObstacles() {
        if (map_.obstacles.empty()) return;
        Transform& group = Obstacles();
        int counts[4] = {0, 0, 0, 0};
        for (const MapObstacle& o : map_.obstacles) {
            const std::string kind = KindName(o.kind);
            const int number = counts[static_cast<int>(o.kind)]++;
            GameObject& obstacle = scene_.CreateObject(Capitalised(kind) + " " + std::to_string(number), &group);
            Transform& t = obstacle.GetTransform();
            t.SetPositionAndRotation(Place(o.position, o.onGround), Quaternion::Euler(o.rotation));
            // The models are unit-sized with their origin at the foot; the object's scale gives
            // the size, and the colliders are laid out in the same unit space.
            const Vector3 footToCentre{0.0f, 0.5f, 0.0f};
            switch (o.shape) {
                case MapObstacle::Shape::Capsule: {
                    t.SetLocalScale({2.0f * o.radius, o.height, 2.0f * o.radius});
                    auto& capsule = obstacle.AddComponent<CapsuleCollider>();
                    capsule.SetRadius(0.5f);
                    capsule.SetHeight(1.0f);
                    capsule.SetDirection(1);
                    capsule.SetCenter(footToCentre);
                    break;
                }
                case MapObstacle::Shape::Sphere: {
                    t.SetLocalScale(Vector3::One() * (2.0f * o.radius));
                    auto& sphere = obstacle.AddComponent<SphereCollider>();
                    sphere.SetRadius(0.5f);
                    sphere.SetCenter(footToCentre);
                    break;
                }
                case MapObstacle::Shape::Box: {
                    t.SetLocalScale(o.size);
                    auto& box = obstacle.AddComponent<BoxCollider>();
                    box.SetSize(Vector3::One());
                    box.SetCenter(footToCentre);
                    break;
                }
            }
            AddRenderer(obstacle, kind, o.colour, kind);
        }
    }

    // Placeholders named after their kind, which the scene swaps for plants as it starts; the
    // plants join the obstacles, as solid as the map's own trees.
    void BuildScenery() {
        if (map_.scenery.empty()) return;
        Transform& group = Group("Scenery");
        for (const MapPlant& p : map_.scenery) {
            // Only the kind's digit in the name: the replacer reads every digit it finds.
            GameObject& placeholder = scene_.CreateObject("Tree" + std::to_string(p.kind), &group);
            placeholder.GetTransform().SetPositionAndRotation(Place(p.position, p.onGround),
                                                              Quaternion::Euler(0.0f, p.yaw, 0.0f));
            placeholder.GetTransform().SetLocalScale({p.size.x, p.size.y, p.size.x});
        }
        auto& replacer = group.GetGameObject().AddComponent<PlaceholderSwap>();
        replacer.source = group.GetGameObject();
        for (std::size_t k = 0; k < kPlantTemplates.size(); ++k) replacer.change[k] = std::string(kPlantTemplates[k]);
        replacer.newParent = Obstacles().GetGameObject();
    }

    // Blimps and balloons that cross the map at a steady speed, solid to a drone that meets them.
    void BuildMovers() {
        if (map_.movers.empty()) return;
        Transform& group = Group("Movers");
        int counts[2] = {0, 0};
        for (const MapMover& m : map_.movers) {
            const bool blimp = m.kind == MapMover::Kind::Blimp;
            GameObject& mover = scene_.CreateObject(
                std::string(blimp ? "Blimp " : "Balloon ") + std::to_string(counts[blimp ? 0 : 1]++), &group);
            mover.GetTransform().SetPositionAndRotation(Place(m.position, m.onGround),
                                                        Quaternion::Euler(0.0f, m.yaw, 0.0f));
            mover.AddComponent<ConstantDrift>().speed = m.speed;
            mover.AddComponent<WrapAroundMover>().length = m.loop;
            const Vector3 s = m.size;
            const auto part = [&](const char* name, const char* model, Vector3 at, Vector3 scale, Quaternion turn,
                                  Color colour) -> GameObject& {
                GameObject& p = scene_.CreateObject(name, &mover.GetTransform());
                p.GetTransform().SetLocalPosition(at);
                p.GetTransform().SetLocalRotation(turn);
                p.GetTransform().SetLocalScale(scale);
                AddRenderer(p, model, colour, name);
                return p;
            };
            if (blimp) {
                // The capsule model stands 2 high along its y: laid along the blimp's forward.
                GameObject& envelope = part("Envelope", "capsule", Vector3::Zero(), {s.x, s.z * 0.5f, s.y},
                                            Quaternion::Euler(90.0f, 0.0f, 0.0f), m.colour);
                auto& capsule = envelope.AddComponent<CapsuleCollider>();
                capsule.SetRadius(0.5f);
                capsule.SetHeight(2.0f);
                capsule.SetDirection(1);
                part("Gondola", "cube", {0.0f, -s.y * 0.55f, 0.0f}, {s.x * 0.25f, s.y * 0.15f, s.z * 0.22f},
                     Quaternion::Identity(), Color{0.25f, 0.25f, 0.28f});
            } else {
                GameObject& envelope = part("Envelope", "sphere", {0.0f, s.y * 0.1f, 0.0f}, {s.x, s.y * 0.8f, s.z},
                                            Quaternion::Identity(), m.colour);
                envelope.AddComponent<SphereCollider>().SetRadius(0.5f);
                part("Basket", "cube", {0.0f, -s.y * 0.42f, 0.0f}, {s.x * 0.18f, s.y * 0.12f, s.z * 0.18f},
                     Quaternion::Identity(), kBasket);
            }
        }
    }

    void BuildLaunchPads(MapObjects& out) {
        Transform& group = Group("Launch Pads");
        for (std::size_t i = 0; i < map_.launchPads.size(); ++i) {
            const MapLaunchPad& p = map_.launchPads[i];
            GameObject& pad = scene_.CreateObject("Launch Pad " + std::to_string(i), &group);
            const Vector3 top = Place(p.position, p.onGround) + Vector3{0.0f, kPadThickness, 0.0f};
            pad.GetTransform().SetPositionAndRotation(top + Vector3{0.0f, kPadClearance, 0.0f},
                                                      Quaternion::Euler(0.0f, p.yaw, 0.0f));
            // "pad" is the standard pad, its top kPadClearance below the object's origin.
            auto& renderer = pad.AddComponent<MeshRenderer>();
            renderer.mesh = "pad";
            renderer.materials = {Material{kPadBase, "base"}, Material{kTeamColours[i % 2], "team"}};
            auto& box = pad.AddComponent<BoxCollider>();
            box.SetSize({kPadSide, kPadThickness, kPadSide});
            box.SetCenter({0.0f, -kPadClearance - kPadThickness * 0.5f, 0.0f});
            out.launchPads.push_back(&pad.GetTransform());
        }
    }

    void BuildCourses(MapObjects& out) {
        if (map_.courses.empty()) return;
        Transform& group = Group("Courses");
        for (const MapCourse& c : map_.courses) {
            GameObject& course = scene_.CreateObject(c.name, &group);
            course.AddComponent<RaceCourse>();
            std::vector<Ref<GameObject>> markers;
            for (std::size_t i = 0; i < c.gates.size(); ++i)
                markers.emplace_back(BuildGate(c.gates[i], course.GetTransform(), i));
            BuildRacingLine(course.GetTransform().GetChild(0).GetGameObject(), std::move(markers));
            // Closed until the scene controller opens it.
            course.SetActive(false);
            out.courses.push_back(&course);
        }
    }

    // The line a racer follows, through the middle of every opening and round to the first
    // again; it lives on the first gate, so that it shows while its course is open.
    void BuildRacingLine(GameObject& firstGate, std::vector<Ref<GameObject>> markers) {
        GameObject& line = scene_.CreateObject("Racing Line", &firstGate.GetTransform());
        auto& look = line.AddComponent<LineRenderer>();
        look.width = 0.12f;
        look.color = kRacingLine;
        auto& through = line.AddComponent<MarkerLine>();
        markers.push_back(markers.front());
        through.Dots = std::move(markers);
    }

    // Returns the gate's marker for the racing line, a metre below the centre of its opening:
    // the line passes a metre above its markers.
    GameObject& BuildGate(const MapGate& g, Transform& course, std::size_t index) {
        GameObject& gate = scene_.CreateObject("Gate " + std::to_string(index), &course);
        gate.SetTag("Ring");
        Transform& t = gate.GetTransform();
        const Vector3 centre = Place(g.position, g.onGround);
        t.SetPositionAndRotation(centre, Quaternion::Euler(0.0f, g.yaw, 0.0f));
        const float width = g.round ? 2.0f * g.radius : g.width;
        const float height = g.round ? 2.0f * g.radius : g.height;
        // The "gate" model is the unit panel of the opening about the origin, scaled to the
        // gate's; its colour tells a lit gate from a dark one.
        t.SetLocalScale({width, height, 1.0f});
        auto& opening = gate.AddComponent<BoxCollider>();
        opening.SetSize({1.0f, 1.0f, kGateDepth});
        opening.SetIsTrigger(true);
        AddRenderer(gate, g.round ? "gate_round" : "gate", Color{0.38f, 0.38f, 0.4f}, "gate");
        gate.AddComponent<RaceGate>();
        GameObject& marker = scene_.CreateObject("Line Marker", &t);
        marker.GetTransform().SetPosition(centre - Vector3{0.0f, 1.0f, 0.0f});
        if (!g.frame) return marker;

        // The frame lives on a child of its own, so that touching it is not flying through the
        // opening; the child undoes the gate's scale so that its pieces are laid out in metres.
        GameObject& frame = scene_.CreateObject("Frame", &t);
        Transform& ft = frame.GetTransform();
        ft.SetLocalPosition(Vector3::Zero());
        ft.SetLocalScale({1.0f / width, 1.0f / height, 1.0f});
        const float k = kFrameThickness;
        const float groundBelow = centre.y - Ground(centre.x, centre.z).y;
        const auto piece = [&](Vector3 at, Vector3 size, float roll) {
            GameObject& p = scene_.CreateObject("Frame " + std::to_string(ft.ChildCount()), &ft);
            p.GetTransform().SetLocalPosition(at);
            p.GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, roll));
            p.GetTransform().SetLocalScale(size);
            p.AddComponent<BoxCollider>();
            AddRenderer(p, "cube", kFrameColour, "frame");
        };
        if (g.round) {
            const float r = g.radius + k * 0.5f;
            const float length = 2.0f * r * std::tan(Numeric::Pi / kRingSegments) + k;
            for (int s = 0; s < kRingSegments; ++s) {
                const float angle = 360.0f * static_cast<float>(s) / kRingSegments;
                const float a = angle * Numeric::Deg2Rad;
                // Roll turns +x towards +y, so a segment at `angle` lies along the tangent.
                piece({r * std::cos(a), r * std::sin(a), 0.0f}, {k, length, k}, angle);
            }
            const float legTop = -(g.radius + k);
            if (groundBelow + legTop > 0.0f)
                piece({0.0f, legTop - (groundBelow + legTop) * 0.5f, 0.0f}, {k, groundBelow + legTop, k}, 0.0f);
        } else {
            const float hw = g.width * 0.5f;
            const float hh = g.height * 0.5f;
            piece({-(hw + k * 0.5f), 0.0f, 0.0f}, {k, g.height + 2.0f * k, k}, 0.0f);
            piece({hw + k * 0.5f, 0.0f, 0.0f}, {k, g.height + 2.0f * k, k}, 0.0f);
            piece({0.0f, hh + k * 0.5f, 0.0f}, {g.width, k, k}, 0.0f);
            piece({0.0f, -(hh + k * 0.5f), 0.0f}, {g.width, k, k}, 0.0f);
            const float legTop = -(hh + k);
            const float leg = groundBelow + legTop;
            if (leg > 0.0f) {
                piece({-(hw + k * 0.5f), legTop - leg * 0.5f, 0.0f}, {k, leg, k}, 0.0f);
                piece({hw + k * 0.5f, legTop - leg * 0.5f, 0.0f}, {k, leg, k}, 0.0f);
            }
        }
        return marker;
    }

    void BuildCameras(MapObjects& out) {
        Transform& group = Group("Cameras");
        for (const MapCamera& c : map_.cameras) {
            GameObject& placement = scene_.CreateObject(c.name, &group);
            const Vector3 at = Place(c.position, c.onGround);
            Quaternion rotation;
            if (c.lookAt) rotation = Quaternion::LookRotation(Place(*c.lookAt, c.onGround) - at);
            placement.GetTransform().SetPositionAndRotation(at, rotation);
            out.cameraPlacements.push_back(&placement.GetTransform());
        }
    }

    Scene& scene_;
    const MapData& map_;
    Transform* root_ = nullptr;
    const HeightfieldCollider* terrain_ = nullptr;
    Transform* obstacles_ = nullptr;
};

}  // namespace

MapObjects BuildMap(Scene& scene, const MapData& map) {
    Scene::ConstructionScope scope(scene);
    return Builder(scene, map).Build();
}

}  // namespace qd
