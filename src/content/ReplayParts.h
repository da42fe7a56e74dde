#pragma once

#include <string>

namespace qd {

class BattleFlow;
class Game;
class GameObject;
class Scene;

// The flying scene's replay part, on its canvas: the player of the replay the app was asked to
// show, or else the recorder of the flight about to begin.
void AddReplayParts(Scene& scene, GameObject& canvas, Game& game, BattleFlow& flow, const std::string& mapName);

}  // namespace qd
