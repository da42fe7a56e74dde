#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace qd {

class CameraScript;
class DroneCommandInput;
class OnScreenStick;
class SettingsController;
class Text;

// The screens of the flying scene that the drone's parts write to or switch.
struct PilotScreens {
    Ref<Text> height;
    Ref<Text> speed;
    Ref<GameObject> zeroThrottle;
    Ref<GameObject> noSignal;
    Ref<CameraScript> chase;
    Ref<OnScreenStick> leftStick;
    Ref<OnScreenStick> rightStick;
};

// What the parts of the drone, the cameras and the instruments need of the pilot: the drone
// flown now, whether it may fly, its crash and respawn, and the camera sets. One per flying
// scene, kept by the scene's controller; the parts see nothing else of the scene through it.
class PilotLink {
public:
    // The player's drone, null between the end of one and the making of the next.
    virtual GameObject* PilotDrone() const = 0;
    virtual bool MayFly() const = 0;
    virtual float DroneScale() const = 0;
    virtual DroneCommandInput* CommandInput() const = 0;
    virtual PilotScreens Screens() const = 0;
    // Where the player's settings are handed to the drone at a spawn.
    virtual SettingsController* DroneSettings() const = 0;
    // Back on the pad at once, with what may follow a respawn.
    virtual void ReturnToDrones() = 0;
    virtual void StartCrashCountdown() = 0;
    virtual void ChangeDrone() = 0;
    // The sets, by index; a drone model brings its own on-board sets 2 and 3.
    virtual std::vector<Ref<GameObject>>& CameraSets() = 0;
    // The set the player chose shown, the others hidden.
    virtual void SetTrueCamera() = 0;
    // The flying range: its centre (null on a map without one) and its radius in metres.
    virtual const GameObject* RangeCentre() const = 0;
    virtual float RangeRadius() const = 0;

    // The liveness of whoever keeps the link, so that a part can hold it as a Ref.
    virtual std::weak_ptr<const void> Token() const = 0;

    // The link of the flying scene `anyComponent` lives in, null in a scene without a pilot.
    static PilotLink* Of(const Component& anyComponent) { return anyComponent.GetScene().FindComponent<PilotLink>(); }

protected:
    ~PilotLink() = default;
};

}  // namespace qd
