#pragma once

#include "battle/combat/FocusedDroneInfo.h"
#include "battle/combat/Ray.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace qd {

class DroneNetwork;
class BattleFlow;
class PilotLink;
class Weapon;

// The fire control of every drone. On the player's own drone in a battle it picks, each frame,
// the enemy its turret can reach, turns the gun to it and fires when the gun points close
// enough. On any other drone it replays the firing flag its owner streams, the gun turned at
// the local player's drone.
class Shooting : public Component {
public:
    Ref<GameObject> WeaponHolder;  // the turret's fixed mount; its forward is the middle of its reach
    Ref<Weapon> weapon;
    bool isShooting = false;

    void Start() override;
    void Update() override;

    FocusedDroneInfo FocusedDroneTest();
    void Shoot();
    // Distance of a point from the forward half of the ray; infinite beside or behind its origin.
    static float DistanceToLine(const Ray& ray, Vector3 point);
    bool Mine() const;

private:
    Ref<BattleFlow> flow_;
    Ref<PilotLink> pilot_;
    Ref<DroneNetwork> myDn;
};

}  // namespace qd
