#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace qd {

class DroneCounter;
class BattleFlow;

// A row of the battle display: one icon per living drone of the player's team or of the other
// team. The row that finds its team without a living drone declares the battle's result, but
// only while it has permission (from the end of the countdown to the result).
class TeamCountUI : public Component {
public:
    enum class MineEnemy { mine = 0, enemy = 1 };

    std::vector<Ref<GameObject>> img;
    Ref<DroneCounter> droneCounter;
    MineEnemy mineOrEnemy = MineEnemy::mine;
    int teamCount = 0;
    bool permissionToStart = false;

    void Start() override;
    void OnDisable() override { permissionToStart = false; }

    void UpdateCount();

private:
    Ref<GameObject> ghostDroneHolder;
    Ref<BattleFlow> flow_;
};

}  // namespace qd
