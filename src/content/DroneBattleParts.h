#pragma once

#include <string>

#include "platform/math/Vector3.h"

namespace qd {

class App;
class DroneController;
class GameObject;
class Scene;

// The racing drone's gun and its floating display, as content/drones/racing_drone.json gives
// them: the cadence, damage, spread, reach and range of the gun, where it hangs (metres in
// the drone's own axes) and its sound; how small the display over a drone may get and at what
// distance it has its own size.
struct DroneWeaponValues {
    float firePeriod = 0.2f;
    float damage = 15.0f;
    float accuracy = 0.4f;
    float range = 50.0f;
    float rotationFreedom = 60.0f;
    Vector3 mount{0.0f, -0.08f, 0.12f};
    std::string clip = "spark";
    float displayMinSize = 0.4f;
    float displayFocusDistance = 5.0f;
};

// What a drone needs in a battle, on top of what it flies with: its networked object observing
// its DroneNetwork, the fire control with its gun (mount, turret joint, muzzle, flash, sound),
// the team outline and the display over it for the other players. `unit` is model units per
// metre. The gun, the outline and the display are off until the battle gives the drone a team.
void AddBattleParts(Scene& scene, GameObject& root, DroneController& dc, const DroneWeaponValues& values, float unit);

// The registered template "Paintball": a small ball with a trigger, ready to be launched.
void RegisterPaintballTemplate(App& app);

}  // namespace qd
