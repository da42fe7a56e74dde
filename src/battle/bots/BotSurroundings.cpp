/*
 * Measures where a drone can fly by casting rays into the physics world of its scene. Room is the
 * base: it gives the free distance one way, which FloorBelow asks for straight down and FindWay
 * asks for ahead and then at set turns. Water surfaces come from the list that Refresh fills
 * instead, so Refresh has to run before FloorBelow can see them.
 */
#include "battle/bots/BotSurroundings.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace qd {

namespace {

// A ray that finds the bot's own drone (a gun or a guard sticking out) goes on past it.
constexpr int kLooksThroughOwn = 3;
// Turns tried, in degrees either way, nearest first.
constexpr float kTurns[] = {25.0f, 50.0f, 75.0f, 100.0f, 130.0f, 160.0f};
// A hit face tilted up more than this is ground or a roof.
constexpr float kClimbableNormal = 0.55f;

bool IsOwn(const GameObject& own, const Collider* collider) {
    return collider && collider->GetGameObject().GetTransform().IsChildOf(own.GetTransform());
}

Vector3 Turned(Vector3 level, float degrees) { return Quaternion::Euler(0.0f, degrees, 0.0f) * level; }

}  // namespace

void BotSurroundings::Refresh(Scene& scene) {
    scene_ = &scene;
    water_.clear();
    for (GameObject* object : scene.FindWithTag("Water")) {
        if (auto* box = object->GetComponent<BoxCollider>())
            water_.push_back({Ref<GameObject>(object), Ref<BoxCollider>(box)});
    }
}

float BotSurroundings::Room(const GameObject& own, Vector3 from, Vector3 direction, float reach,
                            Vector3* normal) const {
    PhysicsWorld& physics = own.GetScene().GetPhysics();
    Vector3 origin = from;
    float travelled = 0.0f;
    // Each pass starts a centimetre beyond the own part just met, while travelled keeps the sum
    // from the first origin: an own part at 0.4 m and a wall 2 m past the restart give 0.41 + 2 =
    // 2.41 m. Three own parts in a row count as a free way.
    for (int i = 0; i < kLooksThroughOwn; ++i) {
        RaycastHit hit;
        if (!physics.Raycast(origin, direction, hit, reach - travelled, kRayLayers)) return reach;
        if (!IsOwn(own, hit.collider)) {
            // Written only on a hit that counts, so a caller gives it a starting value.
            if (normal) *normal = hit.normal;
            return travelled + hit.distance;
        }
        constexpr float kPast = 0.01f;
        travelled += hit.distance + kPast;
        origin = hit.point + direction * kPast;
        if (travelled >= reach) break;
    }
    return reach;
}

float BotSurroundings::FloorBelow(const GameObject& own, Vector3 position) const {
    constexpr float kDepth = 300.0f;
    const float room = Room(own, position, Vector3::Down(), kDepth);
    float floor = room < kDepth ? position.y - room : kNoFloor;
    for (const Water& w : water_) {
        const GameObject* object = w.object.Get();
        const BoxCollider* box = w.box.Get();
        if (!object || !box || !object->IsActiveInHierarchy()) continue;
        const Vector3 local = object->GetTransform().InverseTransformPoint(position) - box->GetCenter();
        const Vector3 half = box->GetSize() * 0.5f;
        // Only x and z are compared, in the water object's own space, so a turned pool still fits
        // its box, and a position under the surface gets that surface, above itself, as the floor.
        if (std::fabs(local.x) > half.x || std::fabs(local.z) > half.z) continue;
        const Vector3 top = object->GetTransform().TransformPoint(box->GetCenter() + Vector3{0.0f, half.y, 0.0f});
        floor = std::max(floor, top.y);
    }
    return floor;
}

BotSurroundings::Way BotSurroundings::FindWay(const GameObject& own, Vector3 from, Vector3 wanted, float reach,
                                              int side, bool keepSide) const {
    const Vector3 level = Vector3{wanted.x, 0.0f, wanted.z}.Normalized();
    if (level == Vector3::Zero()) return {level, reach, reach, false, false};
    Vector3 normal = Vector3::Up();
    const float ahead = Room(own, from, level, reach, &normal);
    if (ahead >= reach) return {level, reach, reach, false, false};
    // For a unit normal, y is the cosine of the tilt, so 0.55 takes faces up to about 57 degrees
    // from level.
    if (normal.y > kClimbableNormal) return {level, ahead, ahead, false, true};
    Way best{level, ahead, ahead, false, false};
    const float first = side < 0 ? -1.0f : 1.0f;
    const auto tryTurn = [&](float degrees) {
        const Vector3 d = Turned(level, degrees);
        const float room = Room(own, from, d, reach);
        if (room > best.room || room >= reach) best = {d, room, ahead, true, false};
        return room >= reach;
    };
    // With side +1 this tries 25, 50 and on to 160 degrees right before any turn left; the loops
    // below go 25 right, 25 left, 50 right and so on.
    if (keepSide) {
        for (float sign : {first, -first})
            for (float turn : kTurns)
                if (tryTurn(sign * turn)) return best;
        return best;
    }
    for (float turn : kTurns)
        for (float sign : {first, -first})
            if (tryTurn(sign * turn)) return best;
    return best;
}

}  // namespace qd
