#pragma once

namespace qd {

class GameObject;
class Text;
class UiBuilder;

// The result panel: one of three pictures with its word (victory, defeat, no winner) and the
// "Closing in" countdown under it, and a button to play the next battle. Hidden at first, and each picture with it.
struct BattleResultRefs {
    GameObject* panel = nullptr;  // BattleConclusion
    GameObject* won = nullptr;
    GameObject* lost = nullptr;
    GameObject* noWinner = nullptr;
    Text* closing = nullptr;  // WaitForBattle
    GameObject* playAgain = nullptr;
};

BattleResultRefs BuildBattleResult(UiBuilder& ui, GameObject& canvas);

}  // namespace qd
