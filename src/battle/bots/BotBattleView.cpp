#include "battle/bots/BotBattleView.h"

#include "battle/DroneNetwork.h"
#include "platform/core/GameObject.h"

namespace qd {

bool BotBattleView::IsEnemy(const GameObject& /*ghost*/, const GameObject& /*own*/) const { return true; }

float BotBattleView::Health(const GameObject& drone) const {
    const auto* network = drone.GetComponent<DroneNetwork>();
    return network ? network->health : 100.0f;
}

bool BotBattleView::Firing(const GameObject& /*ghost*/) const { return false; }

float BotBattleView::GunRange(const GameObject& /*drone*/) const { return kGunRange; }

float BotBattleView::ShotSpeed(const GameObject& /*drone*/) const { return kShotSpeed; }

}  // namespace qd
