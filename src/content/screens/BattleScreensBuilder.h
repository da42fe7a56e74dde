#pragma once

#include <vector>

#include "content/screens/BattleDisplayBuilder.h"
#include "content/screens/BattleResultBuilder.h"
#include "content/screens/CountdownBuilder.h"
#include "content/screens/SpectatorBuilder.h"

namespace qd {

class BattleFlow;
class GameObject;
class Text;
class Transform;
class UiBuilder;

// The screens of a battle in the flying scene, each from its own builder, in the order they
// stack: the countdown with the battle kinds, the battle display, the spectator's view and the
// result panel; last, the notice of a lost connection.
struct BattleScreensRefs {
    CountdownRefs countdown;
    std::vector<GameObject*> kinds;
    BattleDisplayRefs display;
    SpectatorRefs spectator;
    BattleResultRefs result;
    // Over free flight after a battle that the connection took with it.
    GameObject* connectionNotice = nullptr;
    Text* connectionNoticeText = nullptr;
};

// `places`: the room's size, for the team rows.
BattleScreensRefs BuildBattleScreens(UiBuilder& ui, GameObject& canvas, int places);

// Gives the battle flow the battle's screens and "Ghost drones" its roster and the spawner
// of networked objects; colours each pad by its team (even pads one, odd the other) and keeps
// the remote copies out of every collision. `offDuringBattle`: what a battle hides.
void WireBattle(BattleFlow& flow, const BattleScreensRefs& screens, const std::vector<Transform*>& pads,
                const std::vector<GameObject*>& offDuringBattle);

}  // namespace qd
