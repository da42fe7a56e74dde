// One physics step of a small flying map, through our world and through a bare Bullet world
// built from the same shapes: a 0.6 kg box (the drone) over a 64 × 64 heightfield 200 m across,
// with 200 static boxes, spheres and capsules standing on it as separate objects.
//
// Argument 0: the drone hovers along a circle 4 m above the ground, inside the terrain's bounds
// but clear of everything (a thrust force each step holds it up and bends its path).
// Argument 1: the drone rests on the ground (a standing contact for the solver every step).
//
// The bare world gets what makes it the same scene: the drone's thin-box margin and our default
// angular drag as Bullet damping. Without the drag a thin box resting on these slopes rocks and,
// in the bare world, soon slips through the terrain. The counter altitude_m shows both worlds
// ending in the same state.
//
// The bare world is measured twice. With Bullet's defaults it re-boxes all 200 statics on every
// step. Tuned, it gets the settings our world gives Bullet: the statics' boxes left alone (they
// sleep, and only awake objects are re-boxed), several contact points per convex pair at once,
// and our pool sizes. What still differs between the tuned world and ours is our own code: its
// contacts with the terrain, its island bookkeeping that walks only the bodies, and its
// re-boxing of the bodies alone.

#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

constexpr int kGrid = 64;
constexpr float kMapSize = 200.0f;
constexpr float kCorner = -100.0f;
constexpr int kStatics = 200;
constexpr float kDroneMass = 0.6f;
constexpr float kGravity = 9.81f;
constexpr float kOrbitRadius = 50.0f;
constexpr float kOrbitSpeed = 8.0f;
constexpr float kHoverHeight = 4.0f;
constexpr float kDt = 0.02f;

enum class Kind { Box, Sphere, Capsule };

struct Obstacle {
    Kind kind;
    float x, y, z;  // centre
    float a, b;     // box: width, height; sphere: radius; capsule: radius, height
};

// A bowl with ripples: low along the orbit, higher towards the rim.
float TerrainHeight(float x, float z) {
    const float r = std::sqrt(x * x + z * z);
    return 6.0f * (r / 100.0f) * (r / 100.0f) + 0.8f * std::sin(0.11f * x) * std::cos(0.07f * z);
}

struct MapData {
    std::vector<float> heights;
    std::vector<Obstacle> obstacles;

    MapData() {
        heights.resize(kGrid * kGrid);
        for (int j = 0; j < kGrid; ++j) {
            for (int i = 0; i < kGrid; ++i) {
                const float x = kCorner + kMapSize * float(i) / float(kGrid - 1);
                const float z = kCorner + kMapSize * float(j) / float(kGrid - 1);
                heights[std::size_t(j) * kGrid + std::size_t(i)] = TerrainHeight(x, z);
            }
        }
        std::uint32_t seed = 12345;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        while (obstacles.size() < kStatics) {
            const float x = -90.0f + 180.0f * next();
            const float z = -90.0f + 180.0f * next();
            // Keep the hovering drone's lane clear, so both worlds fly the same path.
            if (std::fabs(std::sqrt(x * x + z * z) - kOrbitRadius) < 6.0f) continue;
            const Kind kind = Kind(obstacles.size() % 3);
            const float a = 0.5f + 1.5f * next();
            const float b = 1.0f + 3.0f * next();
            const float ground = TerrainHeight(x, z);
            const float lift = kind == Kind::Box ? 0.5f * b : (kind == Kind::Sphere ? a : 0.5f * b);
            obstacles.push_back({kind, x, ground + lift, z, a, b});
        }
    }
};

const MapData& Map() {
    static const MapData map;
    return map;
}

// The surface the physics collides: the grid's triangles, not the smooth formula.
float GroundAt(float x, float z) {
    const auto& h = Map().heights;
    const float step = kMapSize / float(kGrid - 1);
    const float gx = std::clamp((x - kCorner) / step, 0.0f, float(kGrid - 1));
    const float gz = std::clamp((z - kCorner) / step, 0.0f, float(kGrid - 1));
    const int i = std::min(int(gx), kGrid - 2);
    const int j = std::min(int(gz), kGrid - 2);
    const float u = gx - float(i), v = gz - float(j);
    auto at = [&](int a, int b) { return h[std::size_t(b) * kGrid + std::size_t(a)]; };
    return u + v <= 1.0f ? at(i, j) + u * (at(i + 1, j) - at(i, j)) + v * (at(i, j + 1) - at(i, j))
                         : at(i + 1, j + 1) + (1.0f - u) * (at(i, j + 1) - at(i + 1, j + 1)) +
                               (1.0f - v) * (at(i + 1, j) - at(i + 1, j + 1));
}

qd::Vector3 DroneStart(bool resting) {
    return {kOrbitRadius, GroundAt(kOrbitRadius, 0.0f) + (resting ? 0.06f : kHoverHeight), 0.0f};
}

// Thrust that cancels gravity and pulls towards the map's centre, so the drone circles.
qd::Vector3 HoverForce(qd::Vector3 position) {
    const float r = std::sqrt(position.x * position.x + position.z * position.z);
    const float pull = kDroneMass * kOrbitSpeed * kOrbitSpeed / kOrbitRadius;
    return {-pull * position.x / r, kDroneMass * kGravity, -pull * position.z / r};
}

void BM_QuadriftStep(benchmark::State& state) {
    const bool resting = state.range(0) == 1;
    qd::App app;
    app.RegisterScene("bench", [](qd::Scene&) {});
    app.LoadScene("bench");
    qd::Scene& scene = *app.GetActiveScene();
    const MapData& map = Map();

    qd::GameObject& terrain = scene.CreateObject("Terrain");
    terrain.GetTransform().SetPosition({kCorner, 0.0f, kCorner});
    terrain.AddComponent<qd::HeightfieldCollider>().SetHeights(kGrid, kGrid, kMapSize, kMapSize, map.heights);
    for (std::size_t i = 0; i < map.obstacles.size(); ++i) {
        const Obstacle& o = map.obstacles[i];
        qd::GameObject& object = scene.CreateObject("Obstacle" + std::to_string(i));
        object.GetTransform().SetPosition({o.x, o.y, o.z});
        switch (o.kind) {
            case Kind::Box:
                object.AddComponent<qd::BoxCollider>().SetSize({o.a, o.b, o.a});
                break;
            case Kind::Sphere:
                object.AddComponent<qd::SphereCollider>().SetRadius(o.a);
                break;
            case Kind::Capsule: {
                auto& capsule = object.AddComponent<qd::CapsuleCollider>();
                capsule.SetRadius(o.a * 0.5f);
                capsule.SetHeight(o.b);
                break;
            }
        }
    }
    qd::GameObject& drone = scene.CreateObject("Racing Drone");
    drone.GetTransform().SetPosition(DroneStart(resting));
    drone.AddComponent<qd::BoxCollider>().SetSize({0.3f, 0.1f, 0.3f});
    qd::Rigidbody& body = drone.AddComponent<qd::Rigidbody>();
    body.SetMass(kDroneMass);
    if (!resting) body.SetVelocity({0.0f, 0.0f, kOrbitSpeed});

    qd::PhysicsWorld& physics = scene.GetPhysics();
    for (int i = 0; i < 50; ++i) {  // settle, and let the first steps build what they build
        if (!resting) body.AddForce(HoverForce(body.GetPosition()));
        physics.Step(kDt);
        physics.DispatchNotifications();
    }
    for (auto _ : state) {
        if (!resting) body.AddForce(HoverForce(body.GetPosition()));
        physics.Step(kDt);
        physics.DispatchNotifications();
    }
    const qd::Vector3 p = body.GetPosition();
    // Shows that both worlds fly (or rest) the same way: about 4 m hovering, 0.05 m resting.
    state.counters["altitude_m"] = p.y - GroundAt(p.x, p.z);
    state.counters["steps_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(resting ? "resting" : "hovering");
}

// Bullet's pool sizes, or ours: 1024 manifolds and as many pair algorithms kept ready, not 4096.
btDefaultCollisionConstructionInfo Pools(bool tuned) {
    btDefaultCollisionConstructionInfo pools;
    if (tuned) pools.m_defaultMaxPersistentManifoldPoolSize = pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return pools;
}

// The same map with Bullet used the plain way: statics as zero-mass bodies, and Bullet's default
// settings or those our world sets.
struct BareWorld {
    explicit BareWorld(bool tuned) : configuration(Pools(tuned)) {
        if (!tuned) return;
        configuration.setConvexConvexMultipointIterations(3, 3);
        world.setForceUpdateAllAabbs(false);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<float> heights;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    btRigidBody& Add(std::unique_ptr<btCollisionShape> shape, const btVector3& position, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(position);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        shapes.push_back(std::move(shape));
        world.addRigidBody(bodies.back().get());
        return *bodies.back();
    }

    ~BareWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

void BareBulletStep(benchmark::State& state, bool tuned) {
    const bool resting = state.range(0) == 1;
    const MapData& map = Map();
    BareWorld bare(tuned);
    bare.world.setGravity(btVector3(0, -kGravity, 0));
    bare.heights = map.heights;
    float low = bare.heights[0], high = bare.heights[0];
    for (float h : bare.heights) {
        low = std::min(low, h);
        high = std::max(high, h);
    }
    auto field = std::make_unique<btHeightfieldTerrainShape>(kGrid, kGrid, bare.heights.data(), low, high, 1, false);
    field->setLocalScaling(btVector3(kMapSize / float(kGrid - 1), 1.0f, kMapSize / float(kGrid - 1)));
    bare.Add(std::move(field), btVector3(kCorner + 0.5f * kMapSize, 0.5f * (low + high), kCorner + 0.5f * kMapSize),
             0.0f);
    for (const Obstacle& o : map.obstacles) {
        std::unique_ptr<btCollisionShape> shape;
        switch (o.kind) {
            case Kind::Box:
                shape = std::make_unique<btBoxShape>(btVector3(0.5f * o.a, 0.5f * o.b, 0.5f * o.a));
                break;
            case Kind::Sphere:
                shape = std::make_unique<btSphereShape>(o.a);
                break;
            case Kind::Capsule:
                shape = std::make_unique<btCapsuleShape>(0.5f * o.a, std::max(0.0f, o.b - o.a));
                break;
        }
        bare.Add(std::move(shape), btVector3(o.x, o.y, o.z), 0.0f);
    }
    const qd::Vector3 start = DroneStart(resting);
    auto hull = std::make_unique<btBoxShape>(btVector3(0.15f, 0.05f, 0.15f));
    hull->setMargin(0.0125f);  // what our shape builder gives so thin a box
    btRigidBody& drone = bare.Add(std::move(hull), btVector3(start.x, start.y, start.z), kDroneMass);
    drone.forceActivationState(DISABLE_DEACTIVATION);
    // Our body's default angular drag (0.05 per second), in Bullet's damping terms.
    drone.setDamping(0.0f, 1.0f - std::pow(1.0f - 0.05f * kDt, 1.0f / kDt));
    if (!resting) drone.setLinearVelocity(btVector3(0, 0, kOrbitSpeed));

    auto push = [&] {
        const btVector3& p = drone.getCenterOfMassPosition();
        const qd::Vector3 f = HoverForce({p.x(), p.y(), p.z()});
        drone.applyCentralForce(btVector3(f.x, f.y, f.z));
    };
    for (int i = 0; i < 50; ++i) {
        if (!resting) push();
        bare.world.stepSimulation(kDt, 0);
    }
    for (auto _ : state) {
        if (!resting) push();
        bare.world.stepSimulation(kDt, 0);
    }
    const btVector3& p = drone.getCenterOfMassPosition();
    state.counters["altitude_m"] = p.y() - GroundAt(p.x(), p.z());
    state.counters["steps_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(resting ? "resting" : "hovering");
}

void BM_BareBulletStepWithDefaults(benchmark::State& state) { BareBulletStep(state, false); }
void BM_BareBulletStepTunedAsOurs(benchmark::State& state) { BareBulletStep(state, true); }

}  // namespace

BENCHMARK(BM_QuadriftStep)->Arg(0)->Arg(1);
BENCHMARK(BM_BareBulletStepWithDefaults)->Arg(0)->Arg(1);
BENCHMARK(BM_BareBulletStepTunedAsOurs)->Arg(0)->Arg(1);
