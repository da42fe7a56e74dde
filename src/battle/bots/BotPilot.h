#pragma once

#include <cstdint>
#include <optional>

#include "battle/bots/BotBattleView.h"
#include "battle/bots/BotSkill.h"
#include "battle/bots/BotSurroundings.h"
#include "battle/bots/BotTargeting.h"
#include "controls/ScriptedFingers.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace qd {

class DroneController;
class PilotLink;
class GameObject;
class Scene;

// A bot's pilot: once before every frame it looks at the scene, decides where to fly and holds
// the two on-screen sticks there with scripted fingers, the way a touch player's thumbs do. The
// commands then take the player's road (virtual axes, input curve, command input, flight model),
// so a bot can do nothing a player cannot. It fights by flying: the drone's own fire control
// picks a target and fires once one is within the gun's reach. The bot only keeps it from
// firing, as a player's finger off the trigger would: at a pilot still on the launch pad, and
// between bursts.
//
// It takes off straight up from its pad, keeps its height above the ground, roofs and water,
// turns away from (or climbs over) what stands ahead, stays inside the flying range and clear of
// other drones; it seeks the nearest enemy off its pad, keeps it at a distance within the gun's
// reach with the nose on it (leading a moving one), circles it, and breaks away when hit or aimed
// at. It keeps out of the reach of a gun on a pad, which it may not answer.
class BotPilot {
public:
    enum class Intent {
        Grounded,  // no drone, crashed, or the motors held (throttle wait, countdown)
        TakingOff,
        Wandering,   // no enemy anywhere
        Travelling,  // to the point it was sent to
        Seeking,     // towards a distant enemy
        Engaging,
        Dodging,
    };

    // Height kept above the floor while cruising, and the least it goes down to.
    static constexpr float kLowest = 2.5f;

    // `view` must outlive the pilot; null: the battle as the scene shows it (BotBattleView).
    explicit BotPilot(BotSkill skill = BotSkill::OfLevel(2), std::uint64_t seed = 1,
                      const BotBattleView* view = nullptr);

    // One look and one move of the sticks, before the app runs its frame.
    void Fly(Scene& scene);
    // Lets go of both sticks.
    void Release(Scene& scene);

    // Fly to `point` and hover there (free flight, tests); Wander() goes back to choosing.
    void GoTo(Vector3 point) { destination_ = point; }
    void Wander() { destination_.reset(); }

    Intent GetIntent() const { return intent_; }
    const BotSkill& Skill() const { return skill_; }
    GameObject* Target() const { return targeting_.Target(); }
    // The last deflections held: pitch, roll, throttle, yaw.
    Vector4 Sticks() const { return sticks_; }

private:
    struct Plan {
        Vector3 velocity;  // level part only; the climb is planned from `height`
        float height = 0.0f;
        float yaw = 0.0f;
        float yawRate = 0.0f;
        bool faceTravel = true;
    };

    void NewScene(Scene& scene);
    Plan Decide(const PilotLink& pilot, const GameObject& own, Vector3 position, Vector3 velocity, float floor,
                double now);
    Plan Engage(const GameObject& own, Vector3 position, Vector3 velocity, float floor, double now);
    Plan WanderPlan(const PilotLink& pilot, Vector3 position, float floor, double now);
    // Round what stands in the way, over the ground rising, back from what is too close.
    Vector3 Steer(const GameObject& own, Vector3 position, Vector3 velocity, Vector3 level, float& climb, double now);
    void Dodge(Vector3 position, Vector3 from, double now);
    Vector3 KeepInRange(const PilotLink& pilot, Vector3 position, Vector3 velocity) const;
    Vector3 KeepClearOfDrones(Vector3 position, Vector3 velocity) const;
    Vector3 LeavePadGun(Vector3 position, Vector3 velocity) const;
    void Hold(Scene& scene, Vector4 sticks);
    // Lets the fire control fire, or holds it: never at a pilot on the pad, and in bursts.
    void ControlFire(GameObject& own, double now);

    BotSkill skill_;
    Random random_;
    const BotBattleView* view_;
    BotBattleView sceneView_;
    ScriptedFingers fingers_;
    BotSurroundings surroundings_;
    BotTargeting targeting_;
    const Scene* scene_ = nullptr;
    // The pilot of that scene, found once: a bot flies every frame.
    Ref<PilotLink> pilot_;

    Intent intent_ = Intent::Grounded;
    Vector4 sticks_;
    std::optional<Vector3> destination_;
    std::optional<Vector3> wanderPoint_;
    double wanderUntil_ = 0.0;
    double nextLook_ = 0.0;
    float cruiseHeight_ = 7.0f;
    float circleSide_ = 1.0f;
    double dodgeUntil_ = -1.0;
    double dodgeAgain_ = 0.0;
    Vector3 dodgeVelocity_;
    double firingSince_ = -1.0;
    double restUntil_ = 0.0;
    int avoidSide_ = 1;
    double avoidUntil_ = 0.0;
};

}  // namespace qd
