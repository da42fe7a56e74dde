#pragma once

namespace qd {

class GameObject;
class TeamCountUI;
class UiBuilder;

// The battle display over the flying screen: under the battle clock a row of icons for each
// team, the player's in blue and the other in red, one icon per living drone; at the bottom the
// own drone's health bar. Hidden at first.
struct BattleDisplayRefs {
    GameObject* screen = nullptr;  // BattleUI
    TeamCountUI* mine = nullptr;
    TeamCountUI* enemy = nullptr;
};

// `places`: the room's size; a row holds the icons of half of it.
BattleDisplayRefs BuildBattleDisplay(UiBuilder& ui, GameObject& canvas, int places);

}  // namespace qd
