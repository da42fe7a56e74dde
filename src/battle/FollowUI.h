#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace qd {

class BattleFlow;
class DroneCounter;
class PilotLink;
class GameObject;
class Text;

// The spectator's view after the own drone's death: it looks through the on-board camera of
// one living drone, with its sound, steps from drone to drone at the buttons, and ends the
// battle when no living drone is left to follow.
class FollowUI : public Component {
public:
    Ref<DroneCounter> droneCounter;
    // Shows whose view it is; optional.
    Ref<Text> followedNickname;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void ChangeFollower(int change);
    // Depth first, the parent first, inactive objects too.
    static GameObject* FindObject(GameObject& parent, std::string_view name);
    int FollowedIndex() const { return followPlayerIndex; }

private:
    void SetCameraAndListener(bool active);
    // Found once and kept: the spectator view asks every frame.
    BattleFlow* Flow();
    PilotLink* Pilot();

    int followPlayerIndex = 0;
    Ref<GameObject> followed_;
    Ref<BattleFlow> flow_;
    Ref<PilotLink> pilot_;
};

}  // namespace qd
