#include "battle/bots/BotBattleView.h"

#include "battle/BattleFlow.h"
#include "battle/DroneCounter.h"
#include "battle/DroneNetwork.h"
#include "battle/combat/Shooting.h"
#include "battle/combat/Weapon.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "scene/Game.h"

namespace qd {

namespace {

// A drone this near a pad's middle, and no higher above it, has not left it.
constexpr float kPadReach = 1.5f;
constexpr float kPadHeight = 1.0f;

// Teams are settled when the countdown ends, which is when the battle display comes up; before
// that every drone counts as team A.
bool TeamsSettled(const BattleFlow* flow) {
    const GameObject* display = flow ? flow->BattleUI.Get() : nullptr;
    return display && display->IsActiveInHierarchy();
}

}  // namespace

void BotBattleView::Follow(const Scene& scene) const {
    if (scene_ == &scene) return;
    scene_ = &scene;
    flow_ = nullptr;
    game_ = nullptr;
}

const BattleFlow* BotBattleView::FlowOf(const GameObject& own) const {
    Follow(own.GetScene());
    if (!flow_) flow_ = own.GetScene().FindComponent<BattleFlow>();
    return flow_.Get();
}

const Game* BotBattleView::GameOf(const GameObject& drone) const {
    Follow(drone.GetScene());
    if (!game_) game_ = drone.GetScene().FindComponent<Game>();
    return game_.Get();
}

bool BotBattleView::IsEnemy(const GameObject& ghost, const GameObject& own) const {
    if (!TeamsSettled(FlowOf(own))) return true;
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

bool BotBattleView::OnPad(const GameObject& drone) const {
    const Game* game = GameOf(drone);
    if (!game) return false;
    const Vector3 at = drone.GetTransform().GetPosition();
    for (const Ref<GameObject>& pad : game->DroneLaunchingPads) {
        const GameObject* p = pad.Get();
        if (!p) continue;
        const Vector3 off = at - p->GetTransform().GetPosition();
        if (off.x * off.x + off.z * off.z <= kPadReach * kPadReach && off.y > -kPadHeight && off.y < kPadHeight)
            return true;
    }
    return false;
}

BotBattleView::GunSight BotBattleView::SightOf(GameObject& own) const {
    auto* shooting = own.GetComponent<Shooting>();
    if (!shooting) return {};
    const FocusedDroneInfo focus = shooting->FocusedDroneTest();
    const DroneNetwork* target = Alive(focus.obj);
    return {target ? &target->GetGameObject() : nullptr, target && focus.shoot};
}

void BotBattleView::HoldFire(GameObject& own, bool hold) const {
    auto* shooting = own.GetComponent<Shooting>();
    if (!shooting || shooting->IsEnabled() != hold) return;
    // Its flag goes out with the drone's state: left up, the other pilots would see it fire on.
    if (hold) shooting->isShooting = false;
    shooting->SetEnabled(!hold);
}

float BotBattleView::GunReach(const GameObject& drone) const {
    const auto* shooting = drone.GetComponent<Shooting>();
    const Weapon* weapon = shooting ? shooting->weapon.Get() : nullptr;
    return weapon ? weapon->rotationFreedom : kGunReach;
}

// The gun's shots are instant rays: the lead only keeps a crossing target inside the turret's
// reach, for which the default speed serves.
float BotBattleView::ShotSpeed(const GameObject& /*drone*/) const { return kShotSpeed; }

}  // namespace qd
