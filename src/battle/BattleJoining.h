#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/net/ServiceListener.h"
#include "platform/net/ServiceSubscription.h"

namespace qd {

class BattleFlow;
class Image;
class InputField;
class NetworkConnect;
class RuntimeStrings;
class Text;

// Joining a battle, on the canvas of a flying scene: the join button, the connection wait with
// its retry, the nickname, join random or create with its retries, the search for players and
// its start rule. It receives the room service's notifications; the battle itself is the flow's.
class BattleJoining : public Component, public ServiceListener {
public:
    // Set when the scene is built.
    Ref<NetworkConnect> networkConnect;
    Ref<BattleFlow> flow;
    bool SceneForBattle = false;
    int maxPlayers = 4;
    // The map this scene flies: battles are sought among players of the same map only.
    std::string mapName;
    // What rooms are sought by in place of the map's name (a race on one of its courses); empty
    // for a battle.
    std::string roomScene;
    // Called in place of the battle's start when the start rule is met, while set.
    std::function<void()> startInstead;
    // The content the bots that fill the room read, the same as this game's.
    std::filesystem::path botContent;
    Ref<GameObject> JoinTheBattle;
    Ref<GameObject> CreatingATeam;
    Ref<GameObject> LoadingConnectionScreen;
    Ref<GameObject> FailedToConnect;
    Ref<GameObject> NickNameScreen;
    Ref<InputField> NickName;
    // Under the field: the help, or why an empty nickname finds no battle.
    Ref<GameObject> NickNameHelp;
    Ref<GameObject> NickNameEmpty;
    Ref<GameObject> FoundScreen;
    Ref<Image> CirclePlayersCount;
    // Who is in the room, and what the start waits for.
    Ref<Text> RoomPilots;
    Ref<Text> StartRule;
    Ref<RuntimeStrings> runtimeStrings;

    void Awake() override;
    void Start() override;

    void JoinTheBattleButton();
    // The join button pressed, and the stored nickname confirmed as soon as it is asked for.
    void JoinWithKeptNickname();
    // The same road into a race: rooms sought by `scene`, and `start` called when the start rule
    // is met; with `keptNickname`, on under the stored nickname as soon as it is asked for. The
    // battle's button clears both again.
    void JoinRace(std::string scene, std::function<void()> start, bool keptNickname);
    void TryToConnectAgain();
    void Connect();
    void CloseJoinTheBattleButton();
    Sequence SearchTeams();
    void OnJoinRandomFailed(std::int16_t returnCode, const std::string& message) override;
    void OnCreateRoomFailed(std::int16_t returnCode, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;
    void OnDisconnected(DisconnectCause cause) override;

private:
    void OpenJoining();
    void ConfirmKeptNickname();
    Sequence WaitTillOnConnectedToMaster(Ref<GameObject> LoadingScreen, Ref<GameObject> FinishScreen,
                                         Ref<GameObject> FailedScreen);

    // n pilots in the room, the room's count unchanged for `still` seconds.
    void ShowSearchStatus(int n, float still);

    SequenceHandle myMethod;
    // Tries at making a room since the last join button press.
    int createRoomTries_ = 0;
    bool confirmNickname_ = false;
    ServiceSubscription rooms_;
};

}  // namespace qd
