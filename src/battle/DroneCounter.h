#pragma once

#include <vector>

#include "battle/DroneNetwork.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace qd {

class BattleFlow;
class PilotLink;

// The rosters of a battle on this client, on "Ghost drones": its direct children are the remote
// copies, the own drone is the scene controller's. Every rebuild starts from scratch and ends by
// refreshing the two team rows, enemy first, which may declare the result.
class DroneCounter : public Component {
public:
    using Roster = std::vector<Ref<DroneNetwork>>;

    Roster ActiveTeamA;
    Roster DeadTeamA;
    Roster ActiveTeamB;
    Roster DeadTeamB;
    Roster ActiveTeamBoth;
    Roster DeadTeamBoth;
    Roster AllPlayers;

    void Start() override;
    void Update() override;

    void UpdateTeams();
    int TeamCount(bool mine) const;
    const Roster& GetActiveTeamList(bool mine) const;
    const Roster& GetActiveEnemyTeamList(DroneNetwork::Team team) const;
    void PermissionToUseCount(bool allow);
    void SetMainPlayerTeam(DroneNetwork::Team team) { MainPlayerTeam = team; }
    DroneNetwork::Team GetMainPlayerTeam() const { return MainPlayerTeam; }
    // Appends every copy to its team's living or dead list, without clearing and without the
    // own drone.
    void SetAllDronesToTheTeamLists();

private:
    void Sort(DroneNetwork& drone);
    bool OwnIsTeamA() const;
    BattleFlow* FlowOf() const;
    PilotLink* PilotOf() const;

    mutable Ref<BattleFlow> flow_;
    mutable Ref<PilotLink> pilot_;
    DroneNetwork::Team MainPlayerTeam = DroneNetwork::Team::A;
};

// The drone of a roster entry while it exists and is not on its way out; null otherwise.
DroneNetwork* Alive(const Ref<DroneNetwork>& entry);

}  // namespace qd
