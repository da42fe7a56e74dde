#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/net/ServiceListener.h"
#include "platform/net/ServiceSubscription.h"
#include "pilot/PadHold.h"
#include "pilot/PilotLink.h"

namespace qd {

class CameraScript;
class DroneCommandInput;
class DroneCounter;
class Image;
class InputField;
class Joystick;
class NetworkConnect;
class RaceCourse;
class SettingsController;
class TeamCountUI;
class Text;
class TranslatorOffline;
enum class Str;

// The scene controller of every flying scene, on the object "Canvas": first-run defaults, the
// player's drone and its launch pad, camera sets, control mode, the flying range, crash and
// respawn, racing courses and the rate prompt.
//
// Joining a battle (GameJoining.cpp): the join button, the connection wait with its retry, the
// nickname, join random or create, the search for players and its start rule. It receives the
// room service's notifications. The battle itself (GameBattle.cpp) takes over at
// StartTheBattle: the online drone, the countdown, the battle clock with its stall guard, the
// own drone's death, the results and the closing countdown, until the room is left.
class Game : public Component, public ServiceListener, public PilotLink, public PadHold {
public:
    enum class BattleType { teamOnTeam = 0, pointDefence = 1, risk = 2, arena = 3 };

    // Set when the scene is built.
    Ref<SettingsController> Settings;
    Ref<DroneCommandInput> droneCommandInput;
    Ref<NetworkConnect> networkConnect;
    float SizeMultiplier = 1.0f;
    Ref<GameObject> Drone;
    std::vector<Ref<GameObject>> DroneLaunchingPads;
    std::vector<Ref<GameObject>> CamerasSet;
    Ref<CameraScript> camScr;
    std::vector<Ref<GameObject>> TracksArray;
    Ref<GameObject> CancelRace;
    Ref<GameObject> Tracks;
    Ref<GameObject> Gaming;
    Ref<GameObject> SelectMode;
    Ref<GameObject> NoSignal;
    Ref<GameObject> RateObject;
    Ref<GameObject> ChooseTracks;
    Ref<Text> ControlText;
    Ref<Text> SpeedText;
    Ref<Text> HeightText;
    Ref<Text> Ping;
    Ref<GameObject> RaceTime;
    Ref<GameObject> ZeroTheTrottle;
    Ref<Text> getBackInRangeText;
    Ref<TeamCountUI> myTeamCountUI;
    Ref<TeamCountUI> enemyTeamCountUI;
    float sqrRangeDistance = 200.0f;  // a plain distance, squared before comparing
    Ref<Joystick> LeftScreenJoystick;
    Ref<Joystick> RightScreenJoystick;
    bool SceneForBattle = false;
    int maxPlayers = 4;
    // The map this scene flies: battles are sought among players of the same map only.
    std::string mapName;
    BattleType battleType = BattleType::teamOnTeam;
    Ref<DroneCounter> droneCounter;
    Ref<GameObject> JoinTheBattle;
    Ref<GameObject> CreatingATeam;
    Ref<GameObject> LoadingConnectionScreen;
    Ref<GameObject> FailedToConnect;
    Ref<GameObject> NickNameScreen;
    Ref<InputField> NickName;
    Ref<GameObject> FoundScreen;
    Ref<GameObject> BattleConclusion;
    Ref<GameObject> BattleLostScreen;
    Ref<GameObject> BattleWonScreen;
    Ref<GameObject> NoWinnerScreen;
    Ref<GameObject> FollowScreen;
    Ref<GameObject> ReadySetFightScreen;
    Ref<Text> ReadySetFight_Info;
    Ref<Text> WaitForBattle;
    Ref<Image> CirclePlayersCount;
    std::vector<Ref<GameObject>> OffUIForBattle;
    Ref<GameObject> BattleUI;
    std::vector<Ref<GameObject>> BattleTypeScreens;
    float battleTimer = 120.0f;
    Ref<TranslatorOffline> TO;
    Ref<GameObject> CenterOfTheMap;
    float CrashResetTime = 3.0f;
    bool permissionToFly = false;
    // Seconds of service time between two steps of the battle clock that mean the game was
    // paused or stalled: it drops out of the battle.
    static constexpr float pauseBattle_Kick = 15.0f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Joining a battle.
    void JoinTheBattleButton();
    void TryToConnectAgain();
    void Connect();
    void CloseJoinTheBattleButton();
    Sequence SearchTeams();
    void OnJoinRandomFailed(std::int16_t returnCode, const std::string& message) override;
    void OnCreateRoomFailed(std::int16_t returnCode, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;

    // The hand-over to the battle flow: the room's start rule is met on this client (every
    // member decides for itself; there is no start message) and the joining panel is hidden.
    // The room, its players and the open connection are left as they are for the battle.
    void StartTheBattle();
    // The battle.
    void Killed(GameObject* player);
    void BattleWon();
    void BattleLost();
    void NoWinner();
    void CancelBattle();
    void UpdateAllLaunchPadsColor();
    int PlayerId() const { return playerId; }

    void SettingPlayer();
    // The player's offline drone made again from the stored choice and put on its pad, so that
    // a drone picked in the settings flies at once.
    void ChangeDrone() override;
    void SetTrueCamera() override;
    void ChangeCamera();
    bool CheckIfInRange() const;
    void ControlVoid(int index);
    void LoadLevel(std::string_view level);

    // Crash, respawn and racing courses.
    // Starts the countdown to the respawn unless one is already running: a crash is one
    // countdown, however many colliders or frames report it.
    void StartCrashCountdown() override;
    bool CrashCountdownRunning() const;
    Sequence CrashVoid();
    void ReturnToDrones() override;
    Sequence WaitTillTheThrottleIsZero();
    void SelectTrack(int index);
    void StopRace();
    void ShowRate();
    void Rate();

    // Holding the drone on its pad while a screen over the flight is open (the settings window,
    // the first-run wizard): the first hold puts a drone that has flown off back on its pad, the
    // motors stay off while any hold lasts, and the last release hands the settings to the drone
    // again and starts the throttle hold. Holds are counted by reason, each at most once.
    void HoldOnPad(std::string_view reason) override;
    void ReleaseFromPad(std::string_view reason) override;
    bool IsHeldOnPad() const { return !holds_.empty(); }
    // Resting on its launch pad: near its spawn point and all but still.
    bool DroneOnPad() const override;
    // The sticks or what their travel means changed (on-screen sticks or gamepad, centred or
    // full-range throttle, springing or resting): a drone on its pad has its knobs put back at
    // rest, where a resting throttle means no lift, and waits again for a low throttle.
    void ControlsChanged() override;

    // In a room of the room service (searching for players or in a battle), where the game runs
    // on for every player under any menu.
    bool InBattleRoom() const override;

    int ActiveTrack() const { return activeTrack; }
    // The race course of the open course, null while none is open.
    RaceCourse* ActiveCourse() const;
    float RangeCounter() const { return getBackInRangeCounter; }

    // The pilot's side, for the drone's parts.
    GameObject* PilotDrone() const override { return Drone.Get(); }
    bool MayFly() const override { return permissionToFly; }
    float DroneScale() const override { return SizeMultiplier; }
    DroneCommandInput* CommandInput() const override { return droneCommandInput.Get(); }
    PilotScreens Screens() const override;
    SettingsController* DroneSettings() const override { return Settings.Get(); }
    std::vector<Ref<GameObject>>& CameraSets() override { return CamerasSet; }
    std::weak_ptr<const void> Token() const override { return Component::Token(); }

private:
    Sequence WaitTillOnConnectedToMaster(Ref<GameObject> LoadingScreen, Ref<GameObject> FinishScreen,
                                         Ref<GameObject> FailedScreen);
    void ShowPing();
    Sequence WaitForAllPlayersToInstantiate();
    Sequence BattleTimeClock();
    void BattleTimeIsOut();
    // The three results: what comes after the result's own log line and events.
    void ShowResult(const Ref<GameObject>& picture);
    void FinishedBattleAnalytics();
    Sequence WaitForBattleTimer();
    // The room went while a battle was on (the connection was lost): the battle's screens go
    // with it.
    void EndBattleScreens();
    // Entry `entry` of the string table in the device's language.
    std::string Translation(Str entry) const;

    void InstantiateDrone(bool online);
    void InstantiateOnlineDrone();
    GameObject* PadAt(int index) const;
    // The respawn without the prompts that may follow it.
    void PutBackOnPad();
    void StartThrottleHold();
    void StoreFirstRunDefaults();
    void ActivateCameraSet(int index);
    bool HasTracks() const;
    void RangeCheck();

    float getBackInRangeCounter = 5.0f;
    int activeTrack = -1;
    int playerId = 0;
    std::vector<std::string> holds_;
    SequenceHandle myMethod;
    // Tries at making a room since the last join button press.
    int createRoomTries_ = 0;
    float battleTimer_current = 0.0f;
    float start_battle_time = 0.0f;
    SequenceHandle methodBattleTime;
    float waitForBattleTime = 3.0f;
    // From StartTheBattle until the room is left: what the battle has put on the screen.
    bool battleUnderWay_ = false;
    SequenceHandle countdown_;
    SequenceHandle closing_;
    ServiceSubscription rooms_;
};

// The scene controller of the scene `anyComponent` lives in, found on "Canvas".
Game* FindGame(const Component& anyComponent);

// The store's details page of this application.
std::string StoreDetailsUrl(std::string_view storeAddress, std::string_view applicationId);

}  // namespace qd
