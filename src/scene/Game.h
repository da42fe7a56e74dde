#pragma once

#include <string_view>
#include <vector>

#include "pilot/PilotLink.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace qd {

class CameraChoice;
class CameraScript;
class ControlMode;
class CrashCountdown;
class CourseChoice;
class DroneCommandInput;
class FlyingRange;
class OnScreenStick;
class PadHolder;
class RatePrompt;
class SettingsController;
class Text;

// The scene controller of every flying scene, on the object "Canvas": first-run defaults, the
// player's drone and its launch pad, crash and respawn, and the pilot's side the drone's parts
// see. Beside it on the canvas: the courses, the rate prompt, the flying range, the hold on the
// pad, the control mode, the camera sets, and the battle's joining and course.
class Game : public Component, public PilotLink {
public:
    // Set when the scene is built.
    Ref<SettingsController> Settings;
    Ref<DroneCommandInput> droneCommandInput;
    Ref<CourseChoice> courses;
    Ref<RatePrompt> rate;
    Ref<FlyingRange> range;
    Ref<PadHolder> padHolder;
    Ref<ControlMode> controls;
    Ref<CameraChoice> cameras;
    Ref<CrashCountdown> crash;
    float SizeMultiplier = 1.0f;
    Ref<GameObject> Drone;
    std::vector<Ref<GameObject>> DroneLaunchingPads;
    Ref<CameraScript> camScr;
    Ref<GameObject> Gaming;
    Ref<GameObject> SelectMode;
    Ref<GameObject> NoSignal;
    Ref<Text> SpeedText;
    Ref<Text> HeightText;
    Ref<GameObject> ZeroTheTrottle;
    Ref<OnScreenStick> LeftScreenJoystick;
    Ref<OnScreenStick> RightScreenJoystick;
    bool permissionToFly = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SettingPlayer();
    // The player's offline drone made again from the stored choice, in place of the one before.
    void InstantiateDrone();
    // The player's own drone of either template gone; the ghosts of others stay.
    void RemoveOwnDrone();
    GameObject* PadAt(int index) const;
    // The player's offline drone made again from the stored choice and put on its pad, so that
    // a drone picked in the settings flies at once.
    void ChangeDrone() override;
    void SetTrueCamera() override;
    void LoadLevel(std::string_view level);

    void StartCrashCountdown() override;
    void ReturnToDrones() override;
    // The respawn without the prompts that may follow it.
    void PutBackOnPad();

    // The pilot's side, for the drone's parts.
    GameObject* PilotDrone() const override { return Drone.Get(); }
    bool MayFly() const override { return permissionToFly; }
    float DroneScale() const override { return SizeMultiplier; }
    DroneCommandInput* CommandInput() const override { return droneCommandInput.Get(); }
    PilotScreens Screens() const override;
    SettingsController* DroneSettings() const override { return Settings.Get(); }
    std::vector<Ref<GameObject>>& CameraSets() override;
    const GameObject* RangeCentre() const override;
    float RangeRadius() const override;
    std::weak_ptr<const void> Token() const override { return Component::Token(); }

private:
    void StoreFirstRunDefaults();
    bool HasTracks() const;
    void SelectTrack(int index);
    // What the drone's parts are handed in a scene built without camera sets.
    std::vector<Ref<GameObject>> noCameraSets_;
};

}  // namespace qd
