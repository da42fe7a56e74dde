#include "scene/Game.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "analytics/AnalyticsEvents.h"
#include "battle/DroneNetwork.h"
#include "battle/NetworkView.h"
#include "battle/NetworkedObjectSpawner.h"
#include "flight/CameraScript.h"
#include "flight/DroneChoice.h"
#include "flight/DroneCommandInput.h"
#include "flight/DroneFlightModel.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/PropellerSpin.h"
#include "platform/services/RaceCourse.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"
#include "profile/FirstRunDefaults.h"
#include "profile/FlightSettings.h"
#include "profile/PrefKeys.h"
#include "scene/CollisioManager.h"
#include "scene/SceneSwitches.h"
#include "settings/Joystick.h"
#include "settings/SettingsController.h"
#include "settings/StartSetup.h"
#include "settings/TranslatorOffline.h"
#include "scene/AdsManager.h"

namespace qd {

namespace {

constexpr std::string_view kGhostTag = "Ghost drone";

void SetLabel(const Ref<Text>& label, std::string text) {
    if (Text* t = label.Get()) t->SetText(std::move(text));
}

}  // namespace

Game* FindGame(const Component& anyComponent) {
    GameObject* canvas = anyComponent.GetScene().Find("Canvas");
    return canvas ? canvas->GetComponent<Game>() : nullptr;
}

PilotScreens Game::Screens() const {
    return {HeightText, SpeedText, ZeroTheTrottle, NoSignal, camScr, LeftScreenJoystick, RightScreenJoystick};
}

void Game::Awake() {
    rooms_.Subscribe(GetApp().GetRooms(), *this);
    InstantiateDrone(false);
    Preferences& prefs = GetApp().GetPreferences();
    if (!prefs.HasKey(PrefKeys::SystemStarted)) StoreFirstRunDefaults();
    if (HasTracks()) Show(Tracks, true);
}

void Game::StoreFirstRunDefaults() {
    qd::StoreFirstRunDefaults(GetApp().GetPreferences(), GetApp().GetDevice().DayOfMonth());
    Show(SelectMode, true);
    if (HasTracks()) SelectTrack(0);
}

void Game::Start() {
    AdsManager::Init(GetApp());
    GetApp().GetPreferences().SetInt(PrefKeys::Camera, 2);
    SetTrueCamera();
    SettingPlayer();
    Show(JoinTheBattle, SceneForBattle);
    // A player who closed the game in the middle of the first-run wizard finishes it now.
    if (auto* wizard = GetScene().FindComponent<StartSetup>()) wizard->ResumeIfUnfinished();
}

void Game::InstantiateDrone(bool online) {
    Scene& scene = GetScene();
    // Any listed drone may be the player's own from before.
    for (const DroneChoice::Listed& listed : DroneChoice::AllListed(GetApp()))
        if (GameObject* old = scene.Find(listed.templateName); old && !old->CompareTag(kGhostTag)) scene.Destroy(*old);
    playerId = 0;
    if (online) {
        InstantiateOnlineDrone();
        return;
    }
    GameObject* pad = DroneLaunchingPads.empty() ? nullptr : DroneLaunchingPads[0].Get();
    const Vector3 position = pad ? pad->GetTransform().GetPosition() : Vector3{};
    const Quaternion rotation = pad ? pad->GetTransform().GetRotation() : Quaternion::Identity();
    // Offline the player flies the drone chosen in the settings or with --drone.
    std::string_view chosen = DroneChoice::Stored(GetApp()).templateName;
    if (!GetApp().FindTemplate(chosen)) chosen = DroneChoice::RacingTemplate;
    GameObject* drone = scene.Instantiate(chosen, position, rotation);
    if (!drone) return;
    drone->SetName(std::string(chosen));
    if (auto* network = drone->GetComponent<DroneNetwork>()) network->wasCreatedForOnline = false;
    GetApp().GetLog().Debug("OFFLINE");
    Drone = drone;
    drone->SetActive(true);
}

void Game::InstantiateOnlineDrone() {
    // Always the racing drone, whatever the player flies offline.
    RoomService& rooms = GetApp().GetRooms();
    const std::vector<Player>& players = rooms.PlayerList();
    const int count = rooms.CurrentRoom() ? rooms.CurrentRoom()->playerCount : 0;
    for (int i = 0; i < count && i < static_cast<int>(players.size()); ++i)
        if (players[static_cast<std::size_t>(i)].userId == rooms.LocalPlayer().userId) playerId = i;
    GameObject* pad = PadAt(playerId);
    const Vector3 position = pad ? pad->GetTransform().GetPosition() : Vector3{};
    const Quaternion rotation = pad ? pad->GetTransform().GetRotation() : Quaternion::Identity();
    const Pose pose{position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w};
    const NetworkedObject* object = rooms.Instantiate(std::string(DroneChoice::RacingTemplate), pose);
    auto* spawner = GetScene().FindComponent<NetworkedObjectSpawner>();
    GameObject* drone = object && spawner ? spawner->Spawn(*object) : nullptr;
    if (!drone) return;
    drone->SetName(std::string(DroneChoice::RacingTemplate));
    if (auto* network = drone->GetComponent<DroneNetwork>()) network->wasCreatedForOnline = true;
    GetApp().GetLog().Debug("ONLINE. ID = " + std::to_string(playerId));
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
    StartThrottleHold();
    GameObject* drone = Drone.Get();
    if (!drone) return;
    // In a battle room: the pad of the owner's actor number.
    int padIndex = 0;
    RoomService& rooms = GetApp().GetRooms();
    if (rooms.InRoom()) {
        const auto* view = drone->GetComponent<NetworkView>();
        padIndex = (view && view->IsBound() ? view->OwnerActor() : rooms.LocalPlayer().actorNumber) - 1;
    }
    GameObject* pad = PadAt(padIndex);
    auto* model = drone->GetComponent<DroneFlightModel>();
    if (pad) {
        Transform& padTransform = pad->GetTransform();
        drone->GetTransform().SetPosition(padTransform.GetPosition());
        const Vector3 euler = padTransform.GetEulerAngles();
        if (model) model->FaceHeading(euler.y);
        drone->GetTransform().SetEulerAngles(euler);
    }
    // A crash switched the model off.
    if (model) model->SetEnabled(true);
    if (auto* spin = drone->GetComponent<PropellerSpin>()) spin->SetEnabled(true);
    if (Rigidbody* body = model ? model->Body() : drone->GetComponent<Rigidbody>()) {
        body->SetDrag(0.3f);
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
    }
    if (SettingsController* settings = Settings.Get()) {
        if (model) model->ApplyFlightSettings(FlightSettings::Read(GetApp().GetPreferences()));
        settings->SetValuesForPilot();
    }
    ActivateCameraSet(GetApp().GetPreferences().GetInt(PrefKeys::Camera));
    ControlVoid(0);
}

void Game::ChangeDrone() {
    InstantiateDrone(false);
    SettingPlayer();
}

void Game::Update() {
    ShowPing();
    if (GetApp().GetConfig().developerMode && GetApp().GetInput().GetKey("b")) {
        GetApp().GetPreferences().DeleteAll();
    }
    RangeCheck();
}

void Game::RangeCheck() {
    if (!Drone || CheckIfInRange()) {
        SetLabel(getBackInRangeText, "");
        getBackInRangeCounter = 5.0f;
        return;
    }
    if (getBackInRangeCounter > 0.0f) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "Get back in range! %.1fs.", getBackInRangeCounter);
        SetLabel(getBackInRangeText, buffer);
        getBackInRangeCounter -= GetTime().DeltaTime();
    } else {
        SetLabel(getBackInRangeText, "");
        if (auto* crash = Drone->GetComponent<CollisioManager>()) crash->Crashed();
    }
}

bool Game::CheckIfInRange() const {
    const GameObject* drone = Drone.Get();
    const GameObject* centre = CenterOfTheMap.Get();
    if (!drone || !centre) return true;
    const float d2 = (drone->GetTransform().GetPosition() - centre->GetTransform().GetPosition()).SqrMagnitude();
    return d2 < sqrRangeDistance * sqrRangeDistance;
}

void Game::ActivateCameraSet(int index) {
    for (std::size_t i = 0; i < CamerasSet.size(); ++i) {
        if (GameObject* set = CamerasSet[i].Get()) set->SetActive(static_cast<int>(i) == index);
    }
}

void Game::SetTrueCamera() { ActivateCameraSet(GetApp().GetPreferences().GetInt(PrefKeys::Camera)); }

void Game::ChangeCamera() {
    Preferences& prefs = GetApp().GetPreferences();
    int c = prefs.GetInt(PrefKeys::Camera) + 1;
    if (c >= 4) c = 0;
    prefs.SetInt(PrefKeys::Camera, c);
    ActivateCameraSet(c);
}

void Game::ControlVoid(int index) {
    Preferences& prefs = GetApp().GetPreferences();
    int m = prefs.GetInt(PrefKeys::Control) + index;
    if (m > 4) m = 1;
    prefs.SetInt(PrefKeys::Control, m);
    // Both sticks let go of their axes first: the left stick's new names may still be held by the
    // right stick's old axes, and the registry keeps the first registration of a name.
    if (Joystick* left = LeftScreenJoystick.Get()) left->ReleaseAxes();
    if (Joystick* right = RightScreenJoystick.Get()) right->ReleaseAxes();
    if (Joystick* left = LeftScreenJoystick.Get()) left->ChangeMode(m);
    if (Joystick* right = RightScreenJoystick.Get()) right->ChangeMode(m);
    const int n = m + 1 == 5 ? 1 : m + 1;
    const std::string prefix = TO ? TO->RequestTranslation(29) : std::string();
    SetLabel(ControlText, prefix + std::to_string(n));
}

void Game::LoadLevel(std::string_view level) {
    GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::maps_found);
    GetApp().LoadScene(level);
}

bool Game::HasTracks() const { return !TracksArray.empty() && TracksArray[0]; }

RaceCourse* Game::ActiveCourse() const {
    if (activeTrack < 0 || activeTrack >= static_cast<int>(TracksArray.size())) return nullptr;
    const GameObject* track = TracksArray[static_cast<std::size_t>(activeTrack)].Get();
    return track && track->IsActiveInHierarchy() ? track->GetComponent<RaceCourse>() : nullptr;
}

void Game::StartCrashCountdown() {
    // The body and each of its guards report the same hit, a bouncing drone hits again, and the
    // range check crashes it on every frame until the respawn: each of those restarting or
    // adding a countdown would bring the drone back early.
    if (CrashCountdownRunning()) return;
    CrashResetTime = 3.0f;
    StartSequence(CrashVoid(), "CrashVoid");
}

bool Game::CrashCountdownRunning() const { return GetScene().GetSequences().Running(*this, "CrashVoid") > 0; }

Sequence Game::CrashVoid() {
    const float step = GetTime().FixedDeltaTime();
    // Counted in whole physics steps: 150 subtractions of 0.02 from 3 leave float dust above
    // zero and would cost one step more.
    long steps = step > 0.0f ? std::lround(CrashResetTime / step) : 0;
    while (steps > 0) {
        --steps;
        CrashResetTime = static_cast<float>(steps) * step;
        co_await WaitForFixedStep{};
    }
    ReturnToDrones();
}

void Game::ReturnToDrones() {
    PutBackOnPad();
    if (GetTime().TimeSinceStart() > 100.0) ShowRate();
    AdsManager::Show(GetApp());
}

void Game::PutBackOnPad() {
    StopSequence("CrashVoid");
    Show(NoSignal, false);
    if (CamerasSet.size() > 1 && CamerasSet[1]) {
        if (auto* chase = CamerasSet[1]->GetComponentInChildren<CameraScript>(true)) chase->SetEnabled(true);
    }
    SetTrueCamera();
    SettingPlayer();
    Show(Gaming, true);
    if (activeTrack != -1 && HasTracks() && activeTrack < static_cast<int>(TracksArray.size())) {
        if (GameObject* track = TracksArray[activeTrack].Get()) {
            if (auto* course = track->GetComponent<RaceCourse>()) {
                course->RestartAtFirstGate();
                course->StopAllSequences();
            }
        }
        if (GameObject* raceTime = RaceTime.Get())
            if (auto* label = raceTime->GetComponent<Text>()) label->SetText(" ");
        GetApp().GetLog().Debug("reset tracks");
    }
}

void Game::StartThrottleHold() {
    // One hold at a time: a new spawn or a change of the sticks replaces the one waiting.
    StopSequence("WaitTillTheThrottleIsZero");
    StartSequence(WaitTillTheThrottleIsZero(), "WaitTillTheThrottleIsZero");
}

void Game::HoldOnPad(std::string_view reason) {
    if (std::find(holds_.begin(), holds_.end(), reason) != holds_.end()) return;
    holds_.emplace_back(reason);
    if (holds_.size() > 1) return;
    if (!DroneOnPad() || CrashCountdownRunning()) {
        PutBackOnPad();
    } else {
        StartThrottleHold();
    }
}

void Game::ReleaseFromPad(std::string_view reason) {
    auto it = std::find(holds_.begin(), holds_.end(), reason);
    if (it == holds_.end()) return;
    holds_.erase(it);
    // The scene is being torn down: nothing to fly any more.
    if (!holds_.empty() || GetGameObject().IsDestroyed()) return;
    // What the player changed behind the screen reaches the drone now, as at a spawn.
    SettingPlayer();
}

bool Game::DroneOnPad() const {
    const GameObject* drone = Drone.Get();
    const GameObject* pad = DroneLaunchingPads.empty() ? nullptr : DroneLaunchingPads[0].Get();
    if (!drone || !pad) return false;
    const Vector3 offset = drone->GetTransform().GetPosition() - pad->GetTransform().GetPosition();
    // The pad's top is a hand's width below its object; a drone standing on it is within that.
    if (Vector3{offset.x, 0.0f, offset.z}.Magnitude() > 0.6f || std::fabs(offset.y) > 0.3f) return false;
    const auto* model = drone->GetComponent<DroneFlightModel>();
    const Rigidbody* body = model ? model->Body() : drone->GetComponent<Rigidbody>();
    return !body || body->GetVelocity().Magnitude() < 0.5f;
}

void Game::ControlsChanged() {
    if (!DroneOnPad()) return;
    ControlVoid(0);
    StartThrottleHold();
}

Sequence Game::WaitTillTheThrottleIsZero() {
    for (;;) {
        const float z = droneCommandInput ? droneCommandInput->GetData().z : 0.0f;
        const int mapping = GetApp().GetPreferences().GetInt(PrefKeys::ToggleThrottleMapping);
        const bool high = (z > -0.8f && mapping == -1) || (z > 0.1f && mapping == 1);
        if (high || IsHeldOnPad()) {
            // Behind a screen over the flight, the reminder to lower the throttle waits too.
            Show(ZeroTheTrottle, high && !IsHeldOnPad());
            permissionToFly = false;
            co_await WaitForNextFrame{};
        } else {
            Show(ZeroTheTrottle, false);
            permissionToFly = true;
            co_return;
        }
    }
}

void Game::SelectTrack(int index) {
    GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::tracks_opened);
    for (auto& track : TracksArray) Show(track, false);
    activeTrack = index;
    if (index < 0 || index >= static_cast<int>(TracksArray.size())) return;
    GameObject* track = TracksArray[index].Get();
    if (!track) return;
    track->SetActive(true);
    if (auto* course = track->GetComponent<RaceCourse>()) {
        course->StopSequence("TrackLapTime");
        course->RestartAtFirstGate();
    }
    Show(RaceTime, true);
    if (GameObject* raceTime = RaceTime.Get())
        if (auto* label = raceTime->GetComponent<Text>()) label->SetText(" ");
    Show(CancelRace, true);
    Show(ChooseTracks, false);
    Show(JoinTheBattle, false);
}

void Game::StopRace() {
    for (auto& track : TracksArray) Show(track, false);
    activeTrack = -1;
    Show(RaceTime, false);
    if (GameObject* raceTime = RaceTime.Get())
        if (auto* label = raceTime->GetComponent<Text>()) label->SetText(" ");
    Show(CancelRace, false);
    Show(JoinTheBattle, true);
    ReturnToDrones();
}

void Game::ShowRate() {
    Preferences& prefs = GetApp().GetPreferences();
    if (prefs.HasKey(PrefKeys::Rated)) return;
    const int today = GetApp().GetDevice().DayOfMonth();
    if (prefs.GetInt(PrefKeys::LastRateDay) == today) return;
    prefs.SetInt(PrefKeys::LastRateDay, today);
    prefs.SetInt(PrefKeys::FirstRate, 1);
    Show(RateObject, true);
}

void Game::Rate() {
    Preferences& prefs = GetApp().GetPreferences();
    prefs.SetInt(PrefKeys::Rated, 1);
    prefs.SetInt(PrefKeys::FirstRate, 1);
    GetApp().GetDevice().OpenUrl(StoreDetailsUrl(GetApp().GetConfig().storeAddress, GetApp().GetDevice().ApplicationId()));
}

std::string StoreDetailsUrl(std::string_view storeAddress, std::string_view applicationId) {
    std::string url(storeAddress);
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += "/store/apps/details?id=";
    // The identifier is a setting: keep it from adding query parameters of its own.
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : applicationId) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

}  // namespace qd
