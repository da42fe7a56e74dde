/*
 * Lets the player watch through the living drones of both teams. Update calls ChangeFollower with
 * 0 each frame, which keeps the view on the current index and notices when the list has run empty;
 * other values step through the list. SetCameraAndListener wraps the index, switches the view over
 * and shows the owner's name. OnDisable hands the views back.
 */
#include "battle/FollowUI.h"

#include "battle/BattleFlow.h"
#include "battle/DroneCounter.h"
#include "pilot/PilotLink.h"
#include "platform/core/GameObject.h"
#include "platform/net/ServiceTypes.h"
#include "platform/ui/Text.h"

namespace qd {

namespace {

void SetViewAndSound(GameObject& drone, bool active) {
    if (GameObject* sound = FollowUI::FindObject(drone, "drone_sound")) sound->SetActive(active);
    if (GameObject* fix = FollowUI::FindObject(drone, "FixRotation"))
        if (GameObject* fpv = FollowUI::FindObject(*fix, "FPV")) fpv->SetActive(active);
}

}  // namespace

void FollowUI::Start() { ChangeFollower(0); }

BattleFlow* FollowUI::Flow() {
    if (!flow_) flow_ = GetScene().FindComponent<BattleFlow>();
    return flow_.Get();
}

PilotLink* FollowUI::Pilot() {
    if (!pilot_) pilot_ = PilotLink::Of(*this);
    return pilot_.Get();
}

void FollowUI::Update() { ChangeFollower(0); }

void FollowUI::ChangeFollower(int change) {
    DroneCounter* counter = droneCounter.Get();
    // An empty list is handled before the index moves: nobody is left to watch, so the battle is
    // cancelled.
    if (!counter || counter->ActiveTeamBoth.empty()) {
        if (BattleFlow* flow = Flow()) flow->CancelBattle();
        return;
    }
    followPlayerIndex += change;
    SetCameraAndListener(true);
}

void FollowUI::SetCameraAndListener(bool active) {
    DroneCounter* counter = droneCounter.Get();
    if (!counter) return;
    const int n = static_cast<int>(counter->ActiveTeamBoth.size());
    // With three drones, index 3 wraps to 0 and -1 to 2. This runs each frame, so it also catches
    // a list that became shorter since the last one.
    if (followPlayerIndex >= n) {
        followPlayerIndex = 0;
    } else if (followPlayerIndex < 0) {
        followPlayerIndex = n - 1;
    }
    if (n == 0) return;
    DroneNetwork* drone = Alive(counter->ActiveTeamBoth[static_cast<std::size_t>(followPlayerIndex)]);
    if (!drone) {
        // The entry's drone is gone or on its way out. The rosters are rebuilt, and the next
        // Update tries the index again.
        counter->UpdateTeams();
        return;
    }
    GameObject& target = drone->GetGameObject();
    // The view of the drone at the index, and only of it. Switched over only when the drone
    // there changes: turning a view off and on again every frame would restart its sound.
    if (followed_.Get() != &target) {
        if (GameObject* before = followed_.Get(); before && !before->IsDestroyed()) SetViewAndSound(*before, false);
        followed_ = target;
    }
    SetViewAndSound(target, active);
    if (Text* name = followedNickname.Get(); name && active) {
        const Player* owner = drone->Owner();
        name->SetText(owner ? owner->nickname : std::string());
    }
}

GameObject* FollowUI::FindObject(GameObject& parent, std::string_view name) {
    if (parent.GetName() == name) return &parent;
    for (Transform* child : parent.GetTransform().Children())
        if (GameObject* found = FindObject(child->GetGameObject(), name)) return found;
    return nullptr;
}

void FollowUI::OnDisable() {
    // Going with its scene there is nothing left to switch off.
    if (GetGameObject().IsDestroyed()) return;
    DroneCounter* counter = droneCounter.Get();
    if (!counter || counter->IsDestroyed()) return;
    // Rebuilt first, so that the loop below goes over current entries. The own drone is left out
    // and keeps its view and sound.
    counter->UpdateTeams();
    const PilotLink* pilot = Pilot();
    const GameObject* own = pilot ? pilot->PilotDrone() : nullptr;
    for (const auto& entry : counter->ActiveTeamBoth) {
        DroneNetwork* drone = Alive(entry);
        if (drone && &drone->GetGameObject() != own) SetViewAndSound(drone->GetGameObject(), false);
    }
    followed_ = nullptr;
}

}  // namespace qd
