/*
 * Flies a ball from its launch point to a hit or the end of its range, then switches its object
 * off until the next launch. Both kinds of launch go through CommonSettingValuesForShot, which
 * starts Lifetime, and then start a second sequence that does the flying. Translating leaves hits
 * to OnTriggerEnter; Raycasting settles them at the end of a leg and, with no destination,
 * launches the next leg itself.
 */
#include "battle/combat/Paintball.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

namespace qd {

namespace {

constexpr int kHitVolumeLayer = 12;
constexpr float kLegRay = 100.0f;

}  // namespace

void Paintball::Awake() { meshRenderer = GetGameObject().GetComponent<MeshRenderer>(); }

void Paintball::SetTeam(DroneNetwork::Team t, DroneNetwork::Team mainPlayerTeam) {
    team = t;
    // A ball not yet launched has not woken up.
    if (!meshRenderer) meshRenderer = GetGameObject().GetComponent<MeshRenderer>();
    if (MeshRenderer* r = meshRenderer.Get()) r->GetMaterial().color = DroneNetwork::TeamColor(t, mainPlayerTeam);
}

// Has to come before the flight sequence is started, since it stops all that run. Without that
// stop, the Lifetime of an earlier shot could switch the new one off early.
void Paintball::CommonSettingValuesForShot(float speed_, float range_, Vector3 from, float damage_) {
    StopAllSequences();
    speed = speed_;
    range = range_;
    GetTransform().SetPosition(from);
    damage = damage_;
    GetGameObject().SetActive(true);
    StartSequence(Lifetime());
}

void Paintball::ShootTranslating(Vector3 from, Vector3 dir, float speed_, float damage_, float range_) {
    CommonSettingValuesForShot(speed_, range_, from, damage_);
    StartSequence(Translating(GetTransform().InverseTransformDirection(dir)));
}

void Paintball::ShootRaycasting(Vector3 from, Vector3 to, float speed_, float damage_, GameObject* possibleDestination,
                                float range_) {
    CommonSettingValuesForShot(speed_, range_, from, damage_);
    StartSequence(Raycasting(from, to, Ref<GameObject>(possibleDestination)));
}

void Paintball::ApplyDamage(DroneNetwork& target) {
    // A teammate, or a drone for which IsMine is false, keeps its health, though the ball is spent
    // on it all the same.
    if (target.team != team && target.IsMine()) target.health -= damage;
}

void Paintball::OnTriggerEnter(Collider& other) {
    StopAllSequences();
    if (auto* drone = other.GetGameObject().GetComponent<DroneNetwork>()) ApplyDamage(*drone);
    GetGameObject().SetActive(false);
}

Sequence Paintball::Lifetime() {
    float t = 0.0f;
    // Range counts as time: 60 m at 40 m/s is 1.5 seconds. The speed has to be above zero.
    while (t < range / speed) {
        t += GetTime().DeltaTime();
        co_await WaitForNextFrame{};
    }
    GetGameObject().SetActive(false);
}

Sequence Paintball::Translating(Vector3 l) {
    for (;;) {
        if (!GetGameObject().IsActiveInHierarchy()) co_return;
        GetTransform().Translate(l * (speed * GetTime().DeltaTime()), true);
        co_await WaitForNextFrame{};
    }
}

Sequence Paintball::Raycasting(Vector3 from, Vector3 to, Ref<GameObject> possibleDestination) {
    const float length = Vector3::Distance(to, from);
    // t is the share of the leg flown; a leg of no length starts at 1, which skips the division by
    // length below.
    float t = length > 0.0f ? 0.0f : 1.0f;
    while (t < 1.0f) {
        t += GetTime().DeltaTime() * speed / length;
        // Unclamped: the last step may carry the ball a little past the leg's end.
        GetTransform().SetPosition(from + (to - from) * t);
        co_await WaitForNextFrame{};
    }
    if (GameObject* destination = possibleDestination.Get()) {
        // An enemy drone given as the destination is hit wherever it has moved meanwhile; a
        // layer-12 object has to be near the leg's end still, and its parent's drone takes the
        // damage.
        if (auto* drone = destination->GetComponent<DroneNetwork>(); drone && drone->team != team) {
            drone->health -= damage;
        } else if (destination->GetLayer() == kHitVolumeLayer &&
                   (destination->GetTransform().GetPosition() - to).SqrMagnitude() <
                       maxSqrDistanceForCollisionDetection) {
            if (Transform* parent = destination->GetTransform().GetParent())
                if (auto* owner = parent->GetGameObject().GetComponent<DroneNetwork>()) owner->health -= damage;
        }
        GetGameObject().SetActive(false);
        co_return;
    }
    // A leg of no length goes nowhere, and the next one would start and end in the same spot
    // again and again within the frame: the ball has nothing to fly.
    if (!(length > 0.0f)) {
        GetGameObject().SetActive(false);
        co_return;
    }
    // No destination: the next leg starts where this one ended and goes on the same way, to
    // whatever stands in its path.
    const Vector3 d = (to - from).Normalized();
    const Vector3 start = to;
    RaycastHit hit;
    GameObject* next = nullptr;
    Vector3 end = start + d * kLegRay;
    if (GetScene().GetPhysics().Raycast(GetTransform().GetPosition(), GetTransform().InverseTransformDirection(d), hit,
                                        kLegRay) &&
        hit.collider) {
        next = &hit.collider->GetGameObject();
        // The leg is as long as the way to the object's position, not to the face hit. An object
        // 10 m along and 0.5 m aside ends up about 0.25 squared metres off, within the limit of 1;
        // one 2 m aside does not.
        end = start + d * (next->GetTransform().GetPosition() - start).Magnitude();
    }
    // The new launch gets what range is left, 40 m after a 20 m leg of 60, and its own Lifetime to
    // match. It stops the running sequences, so it stays the last step.
    ShootRaycasting(start, end, speed, damage, next, range - length);
}

}  // namespace qd
