#pragma once

#include <vector>

namespace qd {

class GameObject;
class ReplayList;
class ReplayPlayer;
class RuntimeStrings;
class UiBuilder;

// The bar a replay is watched with, over the flying screen, and the camera it is watched
// through. What would fly or leave the flight (`hidden`) is kept hidden while it plays.
void BuildReplayControls(UiBuilder& ui, GameObject& canvas, ReplayPlayer& player, RuntimeStrings& strings,
                         const std::vector<GameObject*>& hidden);

// The "Replays" screen, opened by a button of the flying screen.
ReplayList& BuildReplaysScreen(UiBuilder& ui, GameObject& canvas, GameObject& flyingScreen, RuntimeStrings& strings);

}  // namespace qd
