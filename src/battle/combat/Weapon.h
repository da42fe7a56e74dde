#pragma once

#include "battle/DroneNetwork.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace qd {

class AudioSource;
class ShootingParticleSystem;

// The paintball gun on a drone: a turret joint turned at a target or eased back to rest, a
// muzzle, a fixed cadence, a random spread, a sound and a flash. A shot is an instant ray from
// the muzzle; it takes health off the drone it hits only where that drone is flown, so each
// client damages its own drone alone and streams the result.
class Weapon : public Component {
public:
    Ref<GameObject> rotationJoint;
    Ref<GameObject> emitter;
    Ref<AudioSource> audioSource;
    float firePeriod = 0.25f;
    float damage = 10.0f;
    float accuracy = 3.0f;          // degrees
    float range = 60.0f;            // metres
    float rotationFreedom = 45.0f;  // degrees
    Vector3 startLocalRot;
    float lastShot = 0.0f;
    Ref<ShootingParticleSystem> shootingParticleSystem;

    // How long a shot's ray reaches, whatever the range the target test allows.
    static constexpr float kShotLength = 100.0f;

    void Awake() override;

    void FocusAt(const GameObject* aim);
    void RotateToStartRotation();
    // At most one shot per call, at the weapon's cadence; `team` is the shooter's.
    void Shoot(DroneNetwork::Team team);
    Vector3 GenerateShotPoint();
    void ShowFlash();
    void ActivateShotSound();
    void ApplyDamage(DroneNetwork& target, DroneNetwork::Team team);
};

}  // namespace qd
