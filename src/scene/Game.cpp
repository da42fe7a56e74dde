/*
 * Makes the player's drone, sets it on a launch pad ready to fly, and brings it back there after a
 * crash. Awake creates the drone, and Start then places it through SettingPlayer, the one routine
 * that the first start, a change of drone and a respawn share. The `Drone` reference set by
 * InstantiateDrone is what SettingPlayer works on, so creation has to come first. Cameras,
 * courses, countdown and the hold on the pad are separate components reached through references,
 * and most calls to them do nothing when the reference is empty.
 */
#include "scene/Game.h"

#include "analytics/AnalyticsEvents.h"
#include "flight/CameraScript.h"
#include "flight/DroneChoice.h"
#include "flight/DroneFlightModel.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/PropellerSpin.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"
#include "profile/FirstRunDefaults.h"
#include "profile/FlightSettings.h"
#include "profile/PrefKeys.h"
#include "scene/AdsManager.h"
#include "scene/CameraChoice.h"
#include "scene/ControlMode.h"
#include "scene/CourseChoice.h"
#include "scene/CrashCountdown.h"
#include "scene/DroneSeat.h"
#include "scene/FlyingRange.h"
#include "scene/PadHolder.h"
#include "scene/RatePrompt.h"
#include "scene/SceneSwitches.h"
#include "settings/SettingsController.h"
#include "settings/StartSetup.h"

namespace qd {

namespace {

constexpr std::string_view kGhostTag = "Ghost drone";

}  // namespace

// Filled by position, so the order here must match the fields of PilotScreens.
PilotScreens Game::Screens() const {
    return {HeightText, SpeedText, ZeroTheTrottle, NoSignal, camScr, LeftScreenJoystick, RightScreenJoystick};
}

void Game::Awake() {
    InstantiateDrone();
    Preferences& prefs = GetApp().GetPreferences();
    if (!prefs.HasKey(PrefKeys::SystemStarted)) StoreFirstRunDefaults();
}

void Game::StoreFirstRunDefaults() {
    // The qualifier picks the free function; the bare name would find this member, which takes no
    // arguments.
    qd::StoreFirstRunDefaults(GetApp().GetPreferences(), GetApp().GetDevice().DayOfMonth());
    Show(SelectMode, true);
    if (HasTracks()) SelectTrack(0);
}

void Game::Start() {
    AdsManager::Init(GetApp());
    // Replaces the stored camera number at each scene start, before the camera is set.
    GetApp().GetPreferences().SetInt(PrefKeys::Camera, 2);
    SetTrueCamera();
    SettingPlayer();
    // A player who closed the game in the middle of the first-run wizard finishes it now.
    if (auto* wizard = GetScene().FindComponent<StartSetup>()) wizard->ResumeIfUnfinished();
}

void Game::RemoveOwnDrone() {
    Scene& scene = GetScene();
    // Any listed drone may be the player's own from before.
    for (const DroneChoice::Listed& listed : DroneChoice::AllListed(GetApp()))
        if (GameObject* old = scene.Find(listed.templateName); old && !old->CompareTag(kGhostTag)) scene.Destroy(*old);
}

void Game::InstantiateDrone() {
    // Has to run before the new drone exists: that one is named after its template too, so a later
    // search by name could find and destroy it.
    RemoveOwnDrone();
    DroneSeat* seat = GetGameObject().GetComponent<DroneSeat>();
    GameObject* pad = DroneLaunchingPads.empty() ? nullptr : DroneLaunchingPads[0].Get();
    const Vector3 position = pad ? pad->GetTransform().GetPosition() : Vector3{};
    const Quaternion rotation = pad ? pad->GetTransform().GetRotation() : Quaternion::Identity();
    // Offline the player flies the drone chosen in the settings or with --drone.
    std::string_view chosen = DroneChoice::Stored(GetApp()).templateName;
    // A stored choice with no template behind it falls back to the racing drone.
    if (!GetApp().FindTemplate(chosen)) chosen = DroneChoice::RacingTemplate;
    GameObject* drone = GetScene().Instantiate(chosen, position, rotation);
    // RemoveOwnDrone finds the drone by this name next time.
    if (drone) drone->SetName(std::string(chosen));
    // Told before the null check, so the seat also hears of a drone that could not be made.
    if (seat) seat->OfflineDroneMade(drone);
    if (!drone) return;
    GetApp().GetLog().Debug("OFFLINE");
    Drone = drone;
    drone->SetActive(true);
}

GameObject* Game::PadAt(int index) const {
    if (DroneLaunchingPads.empty()) return nullptr;
    // Actor numbers grow past the room's size as players leave and others join; the pads go
    // round again rather than run out.
    const int count = static_cast<int>(DroneLaunchingPads.size());
    // The second remainder keeps negative indices valid, since % takes the sign of the index in
    // C++. With 4 pads, index 5 gives 1, and index -1 gives (-1 + 4) % 4 = 3.
    return DroneLaunchingPads[static_cast<std::size_t>(((index % count) + count) % count)].Get();
}

// Brings the drone to a standing start: pad position and heading, parts switched on again, motion
// cleared, settings applied, then camera and control mode. The hold on the pad brackets it all,
// started first and told last that the sticks are at rest. Without a drone only the start of the
// hold happens.
void Game::SettingPlayer() {
    if (PadHolder* hold = padHolder.Get()) hold->StartThrottleHold();
    GameObject* drone = Drone.Get();
    if (!drone) return;
    // In a battle room: the pad of the owner's actor number.
    int padIndex = 0;
    RoomService& rooms = GetApp().GetRooms();
    if (rooms.InRoom()) {
        const DroneSeat* seat = GetGameObject().GetComponent<DroneSeat>();
        // Without a seat the local player's actor number is used, less one, so actor 1 gets pad 0.
        padIndex = seat ? seat->PadIndexInRoom(*drone) : rooms.LocalPlayer().actorNumber - 1;
    }
    GameObject* pad = PadAt(padIndex);
    auto* model = drone->GetComponent<DroneFlightModel>();
    if (pad) {
        Transform& padTransform = pad->GetTransform();
        drone->GetTransform().SetPosition(padTransform.GetPosition());
        const Vector3 euler = padTransform.GetEulerAngles();
        // The model is given the yaw alone, while the transform takes the pad's full rotation.
        if (model) model->FaceHeading(euler.y);
        drone->GetTransform().SetEulerAngles(euler);
    }
    // A crash switched the model off.
    if (model) model->SetEnabled(true);
    if (auto* spin = drone->GetComponent<PropellerSpin>()) spin->SetEnabled(true);
    // The flight model's own body is preferred; the drone's Rigidbody is looked up only when there
    // is no model.
    if (Rigidbody* body = model ? model->Body() : drone->GetComponent<Rigidbody>()) {
        body->SetDrag(0.3f);
        // Clears what is left of the last flight, so that a respawned drone does not carry its
        // fall onto the pad.
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    if (SettingsController* settings = Settings.Get()) {
        // Read afresh from the preferences on each placing, so changed settings take effect at the
        // next respawn at the latest.
        if (model) model->ApplyFlightSettings(FlightSettings::Read(GetApp().GetPreferences()));
        settings->SetValuesForPilot();
    }
    SetTrueCamera();
    if (ControlMode* mode = controls.Get()) mode->ControlVoid(0);
    // The hold above read the throttle where the last flight left it (a finger still down keeps
    // it there); the keys' throttle stays where the sticks now rest.
    if (PadHolder* hold = padHolder.Get()) hold->SticksAtRest();
}

void Game::ChangeDrone() {
    InstantiateDrone();
    SettingPlayer();
}

void Game::Update() {
    if (GetApp().GetConfig().developerMode && GetApp().GetInput().GetKey("b")) {
        // Wipes the SystemStarted key as well, so a later Awake that still finds it missing stores
        // the first-run defaults again.
        GetApp().GetPreferences().DeleteAll();
    }
}

const GameObject* Game::RangeCentre() const { return range ? range->CenterOfTheMap.Get() : nullptr; }

float Game::RangeRadius() const { return range ? range->rangeDistance : 0.0f; }

void Game::SetTrueCamera() {
    if (CameraChoice* choice = cameras.Get()) choice->SetTrueCamera();
}

// Callers get a reference, so an empty member list stands in when there is no camera component.
std::vector<Ref<GameObject>>& Game::CameraSets() { return cameras ? cameras->CamerasSet : noCameraSets_; }

void Game::LoadLevel(std::string_view level) {
    GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::maps_found);
    GetApp().LoadScene(level);
}

bool Game::HasTracks() const { return courses && courses->HasTracks(); }

void Game::SelectTrack(int index) {
    if (CourseChoice* choice = courses.Get()) choice->SelectTrack(index);
}

void Game::StartCrashCountdown() {
    if (CrashCountdown* countdown = crash.Get()) countdown->StartCrashCountdown();
}

void Game::ReturnToDrones() {
    PutBackOnPad();
    // The prompt is held back until more than 100 seconds after the start; the ad call below has
    // no such condition.
    if (RatePrompt* prompt = rate.Get(); prompt && GetTime().TimeSinceStart() > 100.0) prompt->ShowRate();
    AdsManager::Show(GetApp());
}

void Game::PutBackOnPad() {
    // Stopped first, so that the countdown does not run on into the new flight.
    if (CrashCountdown* countdown = crash.Get()) countdown->StopCrashCountdown();
    Show(NoSignal, false);
    // The size is checked before index 1 is read, as a scene may have fewer than two sets.
    if (const auto& sets = CameraSets(); sets.size() > 1 && sets[1]) {
        if (auto* chase = sets[1]->GetComponentInChildren<CameraScript>(true)) chase->SetEnabled(true);
    }
    SetTrueCamera();
    SettingPlayer();
    Show(Gaming, true);
    // Comes last, when the drone already stands on its pad.
    if (CourseChoice* choice = courses.Get()) choice->RestartActiveCourse();
}

}  // namespace qd
