#pragma once

namespace qd {

class FollowUI;
class GameObject;
class UiBuilder;

// The spectator's display after the own drone's death: who was shot down and whose view is
// shown, with buttons to step to the previous and the next living drone. Hidden at first.
struct SpectatorRefs {
    GameObject* screen = nullptr;  // FollowScreen
    GameObject* clock = nullptr;   // the battle's time left, where the flying screen shows it
    FollowUI* follow = nullptr;
};

SpectatorRefs BuildSpectator(UiBuilder& ui, GameObject& canvas);

}  // namespace qd
