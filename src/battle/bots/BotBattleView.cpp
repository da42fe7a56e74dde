#include "battle/bots/BotBattleView.h"

#include "battle/BattleFlow.h"
#include "battle/DroneNetwork.h"
#include "battle/combat/Shooting.h"
#include "battle/combat/Weapon.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace qd {

namespace {

// Teams are settled when the countdown ends, which is when the battle display comes up; before
// that every drone counts as team A.
bool TeamsSettled(const GameObject& own) {
    const BattleFlow* flow = own.GetScene().FindComponent<BattleFlow>();
    const GameObject* display = flow ? flow->BattleUI.Get() : nullptr;
    return display && display->IsActiveInHierarchy();
}

}  // namespace

bool BotBattleView::IsEnemy(const GameObject& ghost, const GameObject& own) const {
    if (!TeamsSettled(own)) return true;
    const auto* theirs = ghost.GetComponent<DroneNetwork>();
    const auto* ours = own.GetComponent<DroneNetwork>();
    return !theirs || !ours || theirs->team != ours->team;
}

float BotBattleView::Health(const GameObject& drone) const {
    const auto* network = drone.GetComponent<DroneNetwork>();
    return network ? network->health : 100.0f;
}

bool BotBattleView::Firing(const GameObject& ghost) const {
    const auto* shooting = ghost.GetComponent<Shooting>();
    return shooting && shooting->isShooting;
}

float BotBattleView::GunRange(const GameObject& drone) const {
    const auto* shooting = drone.GetComponent<Shooting>();
    const Weapon* weapon = shooting ? shooting->weapon.Get() : nullptr;
    return weapon ? weapon->range : kGunRange;
}

// The gun's shots are instant rays: the lead only keeps a crossing target inside the turret's
// reach, for which the default speed serves.
float BotBattleView::ShotSpeed(const GameObject& /*drone*/) const { return kShotSpeed; }

}  // namespace qd
