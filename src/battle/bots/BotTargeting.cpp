#include "battle/bots/BotTargeting.h"

#include <algorithm>

#include "battle/bots/BotBattleView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace qd {

namespace {

constexpr std::string_view kGhostTag = "Ghost drone";
// A hit takes at least this much health off: smaller changes are the stream's rounding.
constexpr float kHitHealth = 0.5f;
// The look before counts for this much of a target's velocity, the new one for the rest.
constexpr float kVelocityMemory = 0.4f;
// Degrees beyond a grounded gun's reach that the bot keeps clear of: it cannot stop at once.
constexpr float kPadGunMargin = 25.0f;

bool Holds(const std::vector<Ref<GameObject>>& list, const GameObject& ghost) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& g) { return g.Get() == &ghost; });
}

}  // namespace

void BotTargeting::Forget() {
    target_ = nullptr;
    velocity_ = {};
    lastHealth_ = -1.0f;
    threat_ = {};
    padGun_ = nullptr;
    flown_.clear();
    waiting_.clear();
    nearestDistance_ = 1.0e9f;
}

bool BotTargeting::StillOnPad(const GameObject& ghost) const { return Holds(waiting_, ghost); }

void BotTargeting::Look(Scene& scene, const GameObject& own, const BotBattleView& view, double now) {
    if (scene_ != &scene || !ghosts_) {
        scene_ = &scene;
        ghosts_ = scene.Find("Ghost drones");
        Forget();
    }
    const Vector3 me = own.GetTransform().GetPosition();
    threat_ = {};
    padGun_ = nullptr;
    waiting_.clear();
    std::erase_if(flown_, [](const Ref<GameObject>& ghost) { return !ghost; });
    const float health = view.Health(own);
    const bool hit = lastHealth_ >= 0.0f && health < lastHealth_ - kHitHealth;
    lastHealth_ = health;

    GameObject* current = target_.Get();
    float currentDistance = 1.0e9f;
    GameObject* nearestEnemy = nullptr;
    float nearestEnemyDistance = 1.0e9f;
    nearestDistance_ = 1.0e9f;
    if (GameObject* holder = ghosts_.Get()) {
        for (Transform* child : holder->GetTransform().Children()) {
            GameObject& ghost = child->GetGameObject();
            if (!ghost.IsActiveInHierarchy() || !ghost.CompareTag(kGhostTag)) continue;
            const Vector3 at = ghost.GetTransform().GetPosition();
            const float distance = Vector3::Distance(at, me);
            if (distance < nearestDistance_) {
                nearestDistance_ = distance;
                nearest_ = at;
            }
            // A pilot still on the pad is no one to fight yet, but its gun may already reach. One
            // that has flown and sits on a pad again is fair game: a pad is no shelter.
            const bool onPad = view.OnPad(ghost);
            if (!onPad && !Holds(flown_, ghost)) flown_.emplace_back(ghost);
            const bool grounded = onPad && !Holds(flown_, ghost);
            if (grounded) waiting_.emplace_back(ghost);
            if (view.Health(ghost) <= 0.0f || !view.IsEnemy(ghost, own)) continue;
            if (&ghost == current && !grounded) currentDistance = distance;
            if (!grounded && distance < nearestEnemyDistance) {
                nearestEnemyDistance = distance;
                nearestEnemy = &ghost;
            }
            if (grounded && !padGun_ && distance <= view.GunRange(ghost) &&
                Vector3::Angle(ghost.GetTransform().GetForward(), me - at) < view.GunReach(ghost) + kPadGunMargin)
                padGun_ = ghost;
            // A gun pointed at the bot from within its reach.
            if (!threat_.present && distance <= view.GunRange(ghost)) {
                const float off = Vector3::Angle(ghost.GetTransform().GetForward(), me - at);
                if (off < kAimedAtCone || (off < kFiringCone && view.Firing(ghost))) threat_ = {true, at};
            }
        }
    }
    if (current && currentDistance >= 1.0e9f) current = nullptr;  // gone, dead or a friend now
    GameObject* chosen = current;
    if (!chosen || (nearestEnemy && nearestEnemyDistance < currentDistance * kSwitchShare)) chosen = nearestEnemy;

    if (chosen) {
        const Vector3 at = chosen->GetTransform().GetPosition();
        if (chosen == target_.Get() && now > seenTime_) {
            const Vector3 seen = (at - seenAt_) / static_cast<float>(now - seenTime_);
            velocity_ = velocity_ * kVelocityMemory + seen * (1.0f - kVelocityMemory);
        } else {
            velocity_ = {};
        }
        seenAt_ = at;
        seenTime_ = now;
    }
    target_ = chosen;
    // Hit with no gun seen on it: the shots came from whoever it fights, or from the nearest.
    if (hit && !threat_.present) threat_ = {true, chosen ? seenAt_ : nearest_};
}

Vector3 BotTargeting::TargetPosition(double now) const {
    return seenAt_ + velocity_ * static_cast<float>(now - seenTime_);
}

}  // namespace qd
