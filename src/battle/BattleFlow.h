#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/net/ServiceTypes.h"
#include "scene/DroneSeat.h"

namespace qd {

class BattleJoining;
class DroneCounter;
class Game;
class Image;
class TeamCountUI;
class Text;
class RuntimeStrings;
enum class Str;

// The course of a battle, on the canvas of a flying scene. It takes over at StartTheBattle: the
// online drone, the countdown, the battle clock with its stall guard, the own drone's death, the
// results and the closing countdown, until the room is left.
class BattleFlow : public Component, public DroneSeat {
public:
    enum class BattleType { teamOnTeam = 0, pointDefence = 1, risk = 2, arena = 3 };

    // Set when the scene is built.
    Ref<Game> game;
    Ref<BattleJoining> joining;
    BattleType battleType = BattleType::teamOnTeam;
    float battleTimer = 120.0f;
    Ref<DroneCounter> droneCounter;
    Ref<TeamCountUI> myTeamCountUI;
    Ref<TeamCountUI> enemyTeamCountUI;
    Ref<GameObject> BattleConclusion;
    Ref<GameObject> BattleLostScreen;
    Ref<GameObject> BattleWonScreen;
    Ref<GameObject> NoWinnerScreen;
    Ref<GameObject> FollowScreen;
    Ref<GameObject> ReadySetFightScreen;
    Ref<Text> ReadySetFight_Info;
    Ref<Text> WaitForBattle;
    std::vector<Ref<GameObject>> OffUIForBattle;
    Ref<GameObject> BattleUI;
    std::vector<Ref<GameObject>> BattleTypeScreens;
    Ref<GameObject> RaceTime;
    // The same clock on the spectator's view, where the flying screen is hidden.
    Ref<GameObject> SpectatorTime;
    // The race's lines under the clock that the battle shares with the lap time.
    std::vector<Ref<GameObject>> RaceLines;
    Ref<Text> Ping;
    // Said in free flight when the connection went with a battle.
    Ref<GameObject> ConnectionNotice;
    Ref<Text> ConnectionNoticeText;
    Ref<RuntimeStrings> runtimeStrings;
    // Seconds of service time between two steps of the battle clock that mean the game was
    // paused or stalled: it drops out of the battle. Under the room server's default of 5 s of
    // silence, after which the server has dropped the game from the room anyway: a longer guard
    // could never act.
    static constexpr float pauseBattle_Kick = 4.0f;

    void Update() override;

    // The hand-over from joining: the room's start rule is met on this client (every member
    // decides for itself; there is no start message) and the joining panel is hidden. The room,
    // its players and the open connection are left as they are for the battle.
    void StartTheBattle();
    void Killed(GameObject* player);
    void BattleWon();
    void BattleLost();
    void NoWinner();
    void CancelBattle();
    // The result panel's button: out of this room and on to the next battle, under the same
    // nickname.
    void PlayAgain();
    // The room is gone: what the battle showed goes with it and the drone of free flight is back.
    void RoomLeft();
    // The connection is gone, after the room it took with it (if any).
    void ConnectionLost(DisconnectCause cause);
    void UpdateAllLaunchPadsColor();
    int PlayerId() const { return playerId; }

    // The player's own drone made again as the room's networked racing drone, on the pad of its
    // place in the room.
    void InstantiateOnlineDrone();

    void OfflineDroneMade(GameObject* drone) override;
    int PadIndexInRoom(const GameObject& drone) const override;

private:
    void ShowPing();
    Sequence WaitForAllPlayersToInstantiate();
    Sequence BattleTimeClock();
    void BattleTimeIsOut();
    // The three results: what comes after the result's own log line and events.
    void ShowResult(const Ref<GameObject>& picture);
    void FinishedBattleAnalytics();
    Sequence WaitForBattleTimer();
    Sequence HideConnectionNotice();
    // The room went while a battle was on (the connection was lost): the battle's screens go
    // with it.
    void EndBattleScreens();
    // Entry `entry` of the string table in the device's language.
    std::string Translation(Str entry) const;

    int playerId = 0;
    float battleTimer_current = 0.0f;
    float start_battle_time = 0.0f;
    SequenceHandle methodBattleTime;
    float waitForBattleTime = 3.0f;
    // From StartTheBattle until the room is left: what the battle has put on the screen.
    bool battleUnderWay_ = false;
    SequenceHandle countdown_;
    SequenceHandle closing_;
    SequenceHandle notice_;
    // The room just went with the connection while a battle was on: the notice is up.
    bool battleDropped_ = false;
    bool playAgain_ = false;
    // What the ping label shows, so that it is written again only when that changes: the round
    // trip in ms or -1 for no answer, and the place. `shownPingMs_` -2: nothing shown.
    int shownPingMs_ = -2;
    int shownPingPlace_ = 0;
};

}  // namespace qd
