#pragma once

#include <vector>

namespace qd {

class GameObject;
class UiBuilder;

// One screen for each kind of battle (team on team, point defence, risk, arena), in that order:
// its name and its rule over the countdown. Only the one of the map's kind is shown.
std::vector<GameObject*> BuildBattleKinds(UiBuilder& ui, GameObject& parent);

}  // namespace qd
