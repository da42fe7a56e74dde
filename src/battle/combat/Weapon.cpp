/*
 * Aims a turret joint and fires timed, randomly spread rays from the muzzle. Shoot may be called
 * every frame: it keeps the cadence itself through lastShot, then draws a direction, sets off
 * flash and sound, casts the ray and passes a struck drone to ApplyDamage. Flash, sound, joint and
 * muzzle may each be absent.
 */
#include "battle/combat/Weapon.h"

#include <cmath>

#include "battle/combat/ShootingParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace qd {

namespace {

constexpr float kDegreesToRadians = 0.0174533f;
constexpr int kGunRayLayers = -2049;

}  // namespace

void Weapon::Awake() {
    startLocalRot = GetTransform().GetLocalEulerAngles();
    shootingParticleSystem = GetGameObject().GetComponent<ShootingParticleSystem>();
}

void Weapon::FocusAt(const GameObject* aim) {
    GameObject* joint = rotationJoint.Get();
    const GameObject* muzzle = emitter.Get();
    if (!aim || !joint || !muzzle) return;
    const Vector3 along = aim->GetTransform().GetPosition() - muzzle->GetTransform().GetPosition();
    // A target exactly at the muzzle gives no direction to look along, so the joint stays as it
    // is.
    if (along.SqrMagnitude() <= 0.0f) return;
    joint->GetTransform().SetRotation(Quaternion::LookRotation(along, Vector3::Up()));
}

void Weapon::RotateToStartRotation() {
    GameObject* joint = rotationJoint.Get();
    if (!joint) return;
    Transform& t = joint->GetTransform();
    // Each call covers a share of the way left: 0.2 of it for a 0.02 s frame, all of it from 0.1 s
    // up.
    t.SetLocalRotation(Quaternion::Nlerp(t.GetLocalRotation(), Quaternion::Euler(startLocalRot),
                                         Numeric::Clamp01(GetTime().DeltaTime() * 10.0f)));
}

void Weapon::Shoot(DroneNetwork::Team team) {
    const float now = static_cast<float>(GetTime().TimeSinceStart());
    const float p = firePeriod;
    // After an idle spell the cadence starts again, a full period from now.
    if (now > lastShot + 2.0f * p) lastShot = now;
    if (now < lastShot + p) return;
    // Moved on by one period, not set to now, so late frames don't slow the cadence: with a period
    // of 0.25 and lastShot 10.0, a call at 10.3 fires and the next shot is due at 10.5.
    lastShot += p;
    const Vector3 d = GenerateShotPoint().Normalized();
    ShowFlash();
    ActivateShotSound();
    const GameObject* muzzle = emitter.Get();
    if (!muzzle) return;
    RaycastHit hit;
    if (!GetScene().GetPhysics().Raycast(muzzle->GetTransform().GetPosition(), d, hit, kShotLength, kGunRayLayers) ||
        !hit.collider)
        return;
    GameObject& struck = hit.collider->GetGameObject();
    DroneNetwork* target = struck.GetComponent<DroneNetwork>();
    // The collider may sit on a direct child of the drone, so the parent is tried too, one level
    // up and no further.
    if (!target)
        if (Transform* parent = struck.GetTransform().GetParent())
            target = parent->GetGameObject().GetComponent<DroneNetwork>();
    if (target) ApplyDamage(*target, team);
}

Vector3 Weapon::GenerateShotPoint() {
    const float t = std::tan(accuracy * kDegreesToRadians);
    const GameObject* muzzle = emitter.Get();
    const Vector3 f = muzzle ? muzzle->GetTransform().GetForward().Normalized() : GetTransform().GetForward();
    Random& random = GetApp().GetRandom();
    const float u1 = random.Value();
    const float u2 = random.Value();
    const float u3 = random.Value();
    // A draw of 0.5 leaves its axis alone, while 0 and 1 shift it by the full tangent, about 0.052
    // at 3 degrees. The sum is not of unit length, so Shoot normalizes it.
    return f + Vector3{t * (u1 - 0.5f) * 2.0f, t * (u2 - 0.5f) * 2.0f, t * (u3 - 0.5f) * 2.0f};
}

void Weapon::ShowFlash() {
    if (ShootingParticleSystem* flash = shootingParticleSystem.Get()) flash->OrderToShoot(Vector3::Zero(), 0.0f);
}

void Weapon::ActivateShotSound() {
    if (AudioSource* sound = audioSource.Get()) sound->Play();
}

void Weapon::ApplyDamage(DroneNetwork& target, DroneNetwork::Team team) {
    if (target.team != team && target.IsMine()) target.health -= damage;
}

}  // namespace qd
