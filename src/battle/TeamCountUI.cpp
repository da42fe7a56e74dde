#include "battle/TeamCountUI.h"

#include "battle/BattleFlow.h"
#include "battle/DroneCounter.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"

namespace qd {

void TeamCountUI::Start() {
    GetApp().GetLog().Debug("Start initiated");
    ghostDroneHolder = GetScene().Find("Ghost drones");
    flow_ = GetScene().FindComponent<BattleFlow>();
}

void TeamCountUI::UpdateCount() {
    if (!permissionToStart) return;
    for (auto& icon : img)
        if (GameObject* o = icon.Get()) o->SetActive(false);
    const DroneCounter* counter = droneCounter.Get();
    const int living = counter ? counter->TeamCount(mineOrEnemy == MineEnemy::mine) : 0;
    int i = 0;
    while (i < living) {
        // A row holds half a room's icons; more living drones than that are counted unseen.
        if (i < static_cast<int>(img.size()))
            if (GameObject* o = img[static_cast<std::size_t>(i)].Get()) o->SetActive(true);
        ++i;
    }
    teamCount = i;
    if (i != 0) return;
    // Asked before its own start, the row finds the flow now.
    if (!flow_) flow_ = GetScene().FindComponent<BattleFlow>();
    BattleFlow* flow = flow_.Get();
    if (!flow) return;
    if (mineOrEnemy == MineEnemy::mine) {
        flow->BattleLost();
    } else {
        flow->BattleWon();
    }
}

}  // namespace qd
