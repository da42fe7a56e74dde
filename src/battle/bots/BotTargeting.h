#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace qd {

class BotBattleView;
class GameObject;
class Scene;

// The bot's looks at the battle, one every reaction time: which enemy to fight and how it moves,
// and whether the bot is being shot at or aimed at. Enemies are the remote copies under
// "Ghost drones" tagged "Ghost drone" that are shown, alive, and on the other side; one on its
// launch pad that has not flown yet is not fought.
class BotTargeting {
public:
    // An enemy's nose this close (degrees) to the bot, within its gun's reach, is a gun on it;
    // one that fires is taken for firing at the bot within a wider cone, its turret's share.
    static constexpr float kAimedAtCone = 8.0f;
    static constexpr float kFiringCone = 25.0f;
    // Another target is taken only when it is this much nearer than the one being fought.
    static constexpr float kSwitchShare = 0.7f;

    struct Threat {
        bool present = false;
        // Where the shots come from.
        Vector3 from;
    };

    // One look, at game time `now`. `own` is the bot's drone.
    void Look(Scene& scene, const GameObject& own, const BotBattleView& view, double now);
    void Forget();

    // The target being fought; null when there is none.
    GameObject* Target() const { return target_.Get(); }
    // Where the target is reckoned to be at `now`, from the last look on, and its velocity.
    Vector3 TargetPosition(double now) const;
    Vector3 TargetVelocity() const { return velocity_; }
    // The threat found at the last look: a hit taken since the look before, or a gun on the bot.
    const Threat& GetThreat() const { return threat_; }
    // Whether the remote copy `ghost` sat on its launch pad at the last look, not yet flown.
    bool StillOnPad(const GameObject& ghost) const;
    // A pilot still on the pad whose gun reaches the bot, which the bot may not answer and so
    // keeps out of; null when there is none.
    const GameObject* PadGun() const { return padGun_.Get(); }
    // The nearest other drone of either side and its distance, as last seen.
    Vector3 NearestDrone() const { return nearest_; }
    float NearestDistance() const { return nearestDistance_; }

private:
    Ref<GameObject> ghosts_;
    const Scene* scene_ = nullptr;
    Ref<GameObject> target_;
    Vector3 seenAt_;
    Vector3 velocity_;
    double seenTime_ = 0.0;
    float lastHealth_ = -1.0f;
    Threat threat_;
    Ref<GameObject> padGun_;
    // The copies seen off their pads this scene, and those on their pads not yet flown.
    std::vector<Ref<GameObject>> flown_;
    std::vector<Ref<GameObject>> waiting_;
    Vector3 nearest_;
    float nearestDistance_ = 1.0e9f;
};

}  // namespace qd
