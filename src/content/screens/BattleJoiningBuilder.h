#pragma once

namespace qd {

class GameObject;
class Image;
class Text;
class InputField;
class UiBuilder;

// The road into a battle: the join button on the flying screen, and the joining panel over it
// with its four screens (connecting, failed to connect, nickname, waiting for players). Their
// buttons act on the scene controller.
struct BattleJoiningRefs {
    GameObject* panel = nullptr;    // CreatingATeam
    GameObject* loading = nullptr;  // LoadingConnectionScreen
    GameObject* failed = nullptr;   // FailedToConnect
    GameObject* nickNameScreen = nullptr;
    InputField* nickName = nullptr;
    GameObject* nickNameHelp = nullptr;
    GameObject* nickNameEmpty = nullptr;
    GameObject* found = nullptr;    // FoundScreen
    Image* playersCount = nullptr;  // CirclePlayersCount
    Text* roomPilots = nullptr;     // the count and the nicknames, left of the ring
    Text* startRule = nullptr;      // what the start waits for, right of the ring
};

BattleJoiningRefs BuildBattleJoining(UiBuilder& ui, GameObject& canvas);

}  // namespace qd
