#include "scene/Game.h"

#include "analytics/AnalyticsEvents.h"
#include "flight/CameraScript.h"
#include "flight/DroneChoice.h"
#include "flight/DroneController.h"
#include "flight/DroneMovementAcro.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/PropellerSpin.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"
#include "scene/AdsManager.h"
#include "scene/CameraChoice.h"
#include "scene/ControlMode.h"
#include "scene/CrashCountdown.h"
#include "scene/CourseChoice.h"
#include "scene/DroneSeat.h"
#include "scene/FlyingRange.h"
#include "scene/PadHolder.h"
#include "scene/RatePrompt.h"
#include "scene/SceneSwitches.h"
#include "settings/PrefKeys.h"
#include "settings/SettingsController.h"
#include "settings/StartSetup.h"

namespace qd {

namespace {

constexpr std::string_view kGhostTag = "Ghost drone";

}  // namespace

PilotScreens Game::Screens() const {
    return {HeightText, SpeedText, ZeroTheTrottle, NoSignal, camScr, LeftScreenJoystick, RightScreenJoystick};
}

void Game::Awake() {
    InstantiateDrone();
    Preferences& prefs = GetApp().GetPreferences();
    if (!prefs.HasKey(PrefKeys::SystemStarted)) StoreFirstRunDefaults();
}

void Game::StoreFirstRunDefaults() {
    Preferences& prefs = GetApp().GetPreferences();
    prefs.SetInt(PrefKeys::SystemStarted, 1);
    prefs.SetInt(PrefKeys::LastRateDay, GetApp().GetDevice().DayOfMonth());
    prefs.SetInt(PrefKeys::Control, 1);
    Show(SelectMode, true);
    if (HasTracks()) SelectTrack(0);
    prefs.SetInt(PrefKeys::ToggleThrottleMapping, 1);
    prefs.SetInt(PrefKeys::ToggleThrottleTiltStable, 1);
    prefs.SetFloat(PrefKeys::SliderAngularDragAmount, 20.0f);
    prefs.SetFloat(PrefKeys::SliderMass, 0.6f);
    prefs.SetFloat(PrefKeys::SliderCurveKey1, 0.2f);
    prefs.SetFloat(PrefKeys::SliderCurveKey2, 1.54f);
    prefs.SetInt(PrefKeys::ToggleThrottleReturn, -1);
}

void Game::Start() {
    AdsManager::Init(GetApp());
    GetApp().GetPreferences().SetInt(PrefKeys::Camera, 2);
    SetTrueCamera();
    SettingPlayer();
    // A player who closed the game in the middle of the first-run wizard finishes it now.
    if (auto* wizard = GetScene().FindComponent<StartSetup>()) wizard->ResumeIfUnfinished();
}

void Game::RemoveOwnDrone() {
    Scene& scene = GetScene();
    // Either template's drone may be the player's own from before.
    for (std::string_view name : {DroneChoice::RacingTemplate, DroneChoice::AcroTemplate})
        if (GameObject* old = scene.Find(name); old && !old->CompareTag(kGhostTag)) scene.Destroy(*old);
}

void Game::InstantiateDrone() {
    RemoveOwnDrone();
    DroneSeat* seat = GetGameObject().GetComponent<DroneSeat>();
    GameObject* pad = DroneLaunchingPads.empty() ? nullptr : DroneLaunchingPads[0].Get();
    const Vector3 position = pad ? pad->GetTransform().GetPosition() : Vector3{};
    const Quaternion rotation = pad ? pad->GetTransform().GetRotation() : Quaternion::Identity();
    // Offline the player flies the drone chosen in the settings or with --drone.
    std::string_view chosen = DroneChoice::TemplateOf(DroneChoice::Stored(GetApp().GetPreferences()));
    if (!GetApp().FindTemplate(chosen)) chosen = DroneChoice::RacingTemplate;
    GameObject* drone = GetScene().Instantiate(chosen, position, rotation);
    if (drone) drone->SetName(std::string(chosen));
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
    return DroneLaunchingPads[static_cast<std::size_t>(((index % count) + count) % count)].Get();
}

void Game::SettingPlayer() {
    if (PadHolder* hold = padHolder.Get()) hold->StartThrottleHold();
    GameObject* drone = Drone.Get();
    if (!drone) return;
    // In a battle room: the pad of the owner's actor number.
    int padIndex = 0;
    RoomService& rooms = GetApp().GetRooms();
    if (rooms.InRoom()) {
        const DroneSeat* seat = GetGameObject().GetComponent<DroneSeat>();
        padIndex = seat ? seat->PadIndexInRoom(*drone) : rooms.LocalPlayer().actorNumber - 1;
    }
    GameObject* pad = PadAt(padIndex);
    auto* dc = drone->GetComponent<DroneController>();
    if (pad) {
        Transform& padTransform = pad->GetTransform();
        drone->GetTransform().SetPosition(padTransform.GetPosition());
        const Vector3 euler = padTransform.GetEulerAngles();
        if (dc) {
            dc->currentYRotation = euler.y;
            dc->wantedYRotation = euler.y;
        }
        drone->GetTransform().SetEulerAngles(euler);
    }
    if (dc) dc->SetEnabled(true);
    // A drone of the acro template flies on its own model, which a crash switched off too.
    if (auto* acro = drone->GetComponent<DroneMovementAcro>()) acro->SetEnabled(true);
    if (auto* spin = drone->GetComponent<PropellerSpin>()) spin->SetEnabled(true);
    if (Rigidbody* body = dc ? dc->ourDrone.Get() : drone->GetComponent<Rigidbody>()) {
        body->SetDrag(0.3f);
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    if (SettingsController* settings = Settings.Get(); settings && dc) settings->SetValuesForDroneController(*dc);
    else if (settings) settings->SetValuesForPilot();  // a drone without the stable model takes only the pilot's part
    SetTrueCamera();
    if (ControlMode* mode = controls.Get()) mode->ControlVoid(0);
}

void Game::ChangeDrone() {
    InstantiateDrone();
    SettingPlayer();
}

void Game::Update() {
    if (GetApp().GetConfig().developerMode && GetApp().GetInput().GetKey("b")) {
        GetApp().GetPreferences().DeleteAll();
    }
}

const GameObject* Game::RangeCentre() const { return range ? range->CenterOfTheMap.Get() : nullptr; }

float Game::RangeRadius() const { return range ? range->sqrRangeDistance : 0.0f; }

void Game::SetTrueCamera() {
    if (CameraChoice* choice = cameras.Get()) choice->SetTrueCamera();
}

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
    if (RatePrompt* prompt = rate.Get(); prompt && GetTime().TimeSinceStart() > 100.0) prompt->ShowRate();
    AdsManager::Show(GetApp());
}

void Game::PutBackOnPad() {
    if (CrashCountdown* countdown = crash.Get()) countdown->StopCrashCountdown();
    Show(NoSignal, false);
    if (const auto& sets = CameraSets(); sets.size() > 1 && sets[1]) {
        if (auto* chase = sets[1]->GetComponentInChildren<CameraScript>(true)) chase->SetEnabled(true);
    }
    SetTrueCamera();
    SettingPlayer();
    Show(Gaming, true);
    if (CourseChoice* choice = courses.Get()) choice->RestartActiveCourse();
}

}  // namespace qd
