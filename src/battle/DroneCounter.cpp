/*
 * Sorts the drones of a battle into rosters by team and by whether they still have health, and
 * answers team queries from those lists. A rebuild gathers the drones under this object and the
 * pilot's own one, joins the team lists into combined ones, then has the two team count displays
 * update. Between rebuilds the lists stand still, so a query gives the state at the last rebuild.
 */
#include "battle/DroneCounter.h"

#include "battle/BattleFlow.h"
#include "battle/TeamCountUI.h"
#include "pilot/PilotLink.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/net/RoomService.h"

namespace qd {

// Null once the drone or its object is destroyed: a roster keeps its entries until the next
// rebuild, so one can outlive its drone.
DroneNetwork* Alive(const Ref<DroneNetwork>& entry) {
    DroneNetwork* d = entry.Get();
    return d && !d->IsDestroyed() && !d->GetGameObject().IsDestroyed() ? d : nullptr;
}

void DroneCounter::Start() {
    flow_ = GetScene().FindComponent<BattleFlow>();
    pilot_ = PilotLink::Of(*this);
}

// A stream read can ask for a rebuild before the first frame's starts have run.
BattleFlow* DroneCounter::FlowOf() const {
    // A search that finds nothing is not remembered: the next call searches again.
    if (!flow_) flow_ = GetScene().FindComponent<BattleFlow>();
    return flow_.Get();
}

PilotLink* DroneCounter::PilotOf() const {
    if (!pilot_) pilot_ = PilotLink::Of(*this);
    return pilot_.Get();
}

// Health of exactly 0 counts as dead, and a team other than B goes to A's lists.
void DroneCounter::Sort(DroneNetwork& drone) {
    const bool alive = drone.health > 0.0f;
    if (drone.team == DroneNetwork::Team::B) {
        (alive ? ActiveTeamB : DeadTeamB).emplace_back(drone);
    } else {
        (alive ? ActiveTeamA : DeadTeamA).emplace_back(drone);
    }
}

void DroneCounter::SetAllDronesToTheTeamLists() {
    for (Transform* child : GetTransform().Children()) {
        GameObject& o = child->GetGameObject();
        if (o.IsDestroyed()) continue;
        if (auto* drone = o.GetComponent<DroneNetwork>()) Sort(*drone);
    }
}

void DroneCounter::UpdateTeams() {
    // The same lists, cleared and refilled: whoever holds one sees the new contents, and a
    // rebuild on every frame of a battle allocates nothing once they have grown.
    for (Roster* list :
         {&ActiveTeamA, &DeadTeamA, &ActiveTeamB, &DeadTeamB, &ActiveTeamBoth, &DeadTeamBoth, &AllPlayers})
        list->clear();
    SetAllDronesToTheTeamLists();
    const PilotLink* pilot = PilotOf();
    // The own drone is reached through the pilot link. Sort does not look for duplicates, so a
    // drone that was also a child here would be listed twice.
    if (GameObject* own = pilot ? pilot->PilotDrone() : nullptr; own && !own->IsDestroyed())
        if (auto* drone = own->GetComponent<DroneNetwork>()) Sort(*drone);
    ActiveTeamBoth.insert(ActiveTeamBoth.end(), ActiveTeamA.begin(), ActiveTeamA.end());
    ActiveTeamBoth.insert(ActiveTeamBoth.end(), ActiveTeamB.begin(), ActiveTeamB.end());
    DeadTeamBoth.insert(DeadTeamBoth.end(), DeadTeamA.begin(), DeadTeamA.end());
    DeadTeamBoth.insert(DeadTeamBoth.end(), DeadTeamB.begin(), DeadTeamB.end());
    AllPlayers.insert(AllPlayers.end(), ActiveTeamBoth.begin(), ActiveTeamBoth.end());
    AllPlayers.insert(AllPlayers.end(), DeadTeamBoth.begin(), DeadTeamBoth.end());
    BattleFlow* flow = FlowOf();
    if (!flow) return;
    if (TeamCountUI* enemy = flow->enemyTeamCountUI.Get()) enemy->UpdateCount();
    if (TeamCountUI* mine = flow->myTeamCountUI.Get()) mine->UpdateCount();
}

bool DroneCounter::OwnIsTeamA() const {
    const PilotLink* pilot = PilotOf();
    const GameObject* own = pilot ? pilot->PilotDrone() : nullptr;
    const DroneNetwork* drone = own ? own->GetComponent<DroneNetwork>() : nullptr;
    return !drone || drone->team == DroneNetwork::Team::A;
}

const DroneCounter::Roster& DroneCounter::GetActiveTeamList(bool mine) const {
    // With the own drone in B, `mine` true gives true == false, so B; `mine` false gives false ==
    // false, so A. Without an own drone the player counts as team A.
    return mine == OwnIsTeamA() ? ActiveTeamA : ActiveTeamB;
}

int DroneCounter::TeamCount(bool mine) const { return static_cast<int>(GetActiveTeamList(mine).size()); }

const DroneCounter::Roster& DroneCounter::GetActiveEnemyTeamList(DroneNetwork::Team team) const {
    return team == DroneNetwork::Team::B ? ActiveTeamA : ActiveTeamB;
}

void DroneCounter::PermissionToUseCount(bool allow) {
    BattleFlow* flow = FlowOf();
    if (!flow) return;
    if (TeamCountUI* mine = flow->myTeamCountUI.Get()) mine->permissionToStart = allow;
    if (TeamCountUI* enemy = flow->enemyTeamCountUI.Get()) enemy->permissionToStart = allow;
}

void DroneCounter::Update() {
    // Whoever left, by choice or by the service's timeout, is gone from the player count
    // before anything else tells: the rosters follow it.
    RoomService& rooms = GetApp().GetRooms();
    const RoomInfo* room = rooms.CurrentRoom();
    // The dead stay in AllPlayers, so a death alone starts no rebuild here. With 4 players in the
    // room and 3 drones listed, it rebuilds on each frame until the fourth appears.
    if (room && room->playerCount != static_cast<int>(AllPlayers.size())) UpdateTeams();
}

}  // namespace qd
