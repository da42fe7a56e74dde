#pragma once

#include <string>
#include <vector>

namespace qd {

class BattleFlow;
class Game;
class GameObject;
class RuntimeStrings;
class UiBuilder;

struct ReplayPartsWiring {
    Game* game = nullptr;
    BattleFlow* flow = nullptr;
    RuntimeStrings* strings = nullptr;
    std::string mapName;
    // Where the button to the replays goes.
    GameObject* flyingScreen = nullptr;
    // What would fly or leave the flight, hidden while a replay plays.
    std::vector<GameObject*> hiddenWhileWatching;
};

// The flying scene's replay parts, on its canvas: the player of the replay the app was asked to
// show with its bar and camera, or else the recorder of the flight about to begin; and the
// screen that lists the replays kept.
void AddReplayParts(UiBuilder& ui, GameObject& canvas, const ReplayPartsWiring& wiring);

}  // namespace qd
