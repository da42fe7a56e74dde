#include "battle/bots/BotPilot.h"

#include <cmath>

#include "battle/bots/BotFlightControl.h"
#include "flight/DroneCommandInput.h"
#include "flight/DroneController.h"
#include "pilot/PilotLink.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/math/Numeric.h"
#include "platform/physics/Rigidbody.h"

namespace qd {

namespace {

// Within this of the point it was sent to, it hovers.
constexpr float kArrived = 1.0f;
// It goes no higher above the floor than this, and climbs and sinks no faster.
constexpr float kHighest = 40.0f;
constexpr float kClimbRate = 3.0f;
constexpr float kSinkRate = 2.5f;
constexpr float kHeightGain = 1.2f;
// Off the pad it climbs this high before it moves away, so that it rises clear of the pads
// beside it.
constexpr float kLiftOff = 1.8f;
// Braking it plans on when looking ahead (m/s²), well within what the tilt gives.
constexpr float kBrake = 4.0f;
// Below this much room ahead it backs off and climbs instead of squeezing past.
constexpr float kTooClose = 2.5f;
// It turns back inside this share of the flying range's radius.
constexpr float kRangeMargin = 0.8f;
// Metres kept from any other drone.
constexpr float kDroneBerth = 4.0f;
// A wandering bot picks a new point this often, or when it gets there, within this share of the
// flying range.
constexpr double kWanderSeconds = 25.0;
constexpr float kWanderReach = 0.6f;
// An enemy farther than this many gun ranges is flown to rather than fought.
constexpr float kSeekBeyond = 1.6f;
// Chance at each look that it starts circling the other way.
constexpr float kCircleTurn = 0.05f;
// A side chosen round an obstacle is kept this long, so that it does not dither.
constexpr double kAvoidHold = 0.6;
// After a break it waits this long before the next.
constexpr double kDodgeRest = 1.0;

constexpr float kSpeedOfAir = 0.6125f;  // half the sea-level air density, kg/m³

Vector3 Level(Vector3 v) { return {v.x, 0.0f, v.z}; }

// The drone as its pilot feels it through the sticks, from its settings.
BotFlightControl::Drone Feel(const DroneController& dc, const Rigidbody& body, float yaw, float step) {
    BotFlightControl::Drone drone;
    drone.velocity = body.GetVelocity();
    drone.yaw = yaw;
    drone.mass = body.GetMass();
    drone.thrustCeiling = dc.throttle;
    drone.maxTilt = dc.clampXZRotation;
    drone.yawRate = step > 0.0f ? dc.maxRotateForce / step : 50.0f;
    drone.airDrag = dc.Cd * kSpeedOfAir * dc.Afront;
    drone.bodyDrag = body.GetDrag();
    return drone;
}

float HeadingOf(Vector3 direction) { return std::atan2(direction.x, direction.z) * Numeric::Rad2Deg; }

}  // namespace

BotPilot::BotPilot(BotSkill skill, std::uint64_t seed, const BotBattleView* view)
    : skill_(skill), random_(seed), view_(view ? view : &sceneView_) {}

void BotPilot::NewScene(Scene& scene) {
    scene_ = &scene;
    pilot_ = nullptr;
    surroundings_.Refresh(scene);
    targeting_.Forget();
    wanderPoint_.reset();
    intent_ = Intent::Grounded;
    cruiseHeight_ = random_.Range(6.0f, 9.0f);
    circleSide_ = random_.Value() < 0.5f ? -1.0f : 1.0f;
    nextLook_ = 0.0;
    dodgeUntil_ = -1.0;
    dodgeAgain_ = 0.0;
    avoidUntil_ = 0.0;
    firingSince_ = -1.0;
    restUntil_ = 0.0;
}

void BotPilot::Release(Scene& scene) {
    fingers_.Release(scene);
    sticks_ = {};
}

void BotPilot::Hold(Scene& scene, Vector4 sticks) {
    fingers_.Hold(scene, sticks);
    sticks_ = sticks;
}

void BotPilot::Fly(Scene& scene) {
    if (scene_ != &scene) NewScene(scene);
    if (!pilot_) pilot_ = scene.FindComponent<PilotLink>();
    const PilotLink* pilot = pilot_.Get();
    GameObject* own = pilot ? pilot->PilotDrone() : nullptr;
    DroneController* dc = own ? own->GetComponent<DroneController>() : nullptr;
    Rigidbody* body = dc ? dc->ourDrone.Get() : nullptr;
    if (!own || !dc || !body || !own->IsActiveInHierarchy() || !dc->IsEnabled()) {
        // Nothing to fly, or a crash: hands off until the drone is back on its pad.
        intent_ = Intent::Grounded;
        Release(scene);
        return;
    }
    if (!pilot->MayFly()) {
        // The motors wait for a low throttle (after a spawn) or for the fight to begin.
        intent_ = Intent::Grounded;
        Hold(scene, {0.0f, 0.0f, -1.0f, 0.0f});
        return;
    }

    const double now = scene.GetApp().GetTime().TimeSinceStart();
    const Vector3 position = own->GetTransform().GetPosition();
    const Vector3 velocity = body->GetVelocity();
    if (now >= nextLook_) {
        targeting_.Look(scene, *own, *view_, now);
        nextLook_ = now + skill_.reactionTime;
        if (random_.Value() < kCircleTurn) circleSide_ = -circleSide_;
        const BotTargeting::Threat& threat = targeting_.GetThreat();
        if (threat.present && now >= dodgeAgain_ && random_.Value() < skill_.dodgeChance)
            Dodge(position, threat.from, now);
    }
    // After the look: on the first frame of a fight the last look is from before it.
    ControlFire(*own, now);

    const float floor = surroundings_.FloorBelow(*own, position);
    const bool floorSeen = floor > BotSurroundings::kNoFloor;
    Plan plan = Decide(*pilot, *own, position, velocity, floor, now);

    const float yaw = own->GetTransform().GetEulerAngles().y;
    const BotFlightControl::Drone drone = Feel(*dc, *body, yaw, scene.GetApp().GetTime().FixedDeltaTime());

    // Never faster than the drone flies with a little tilt to spare for turning.
    const float top = std::min(skill_.topSpeed, 0.9f * BotFlightControl::TopSpeed(drone));
    Vector3 level = Level(plan.velocity);
    if (level.Magnitude() > top) level = level.Normalized() * top;

    float height = plan.height;
    if (floorSeen) height = Numeric::Clamp(height, floor + kLowest, floor + kHighest);
    float climb = Numeric::Clamp((height - position.y) * kHeightGain, -kSinkRate, kClimbRate);

    if (now < dodgeUntil_) {
        intent_ = Intent::Dodging;
        level = Level(dodgeVelocity_) + level * 0.3f;
        // Down only with height to spare.
        const bool low = floorSeen && position.y - floor < kLowest + 2.0f;
        climb =
            Numeric::Clamp(climb + (low ? std::max(dodgeVelocity_.y, 0.0f) : dodgeVelocity_.y), -kSinkRate, kClimbRate);
    }

    level = KeepClearOfDrones(position, KeepInRange(*pilot, position, level));
    level = LeavePadGun(position, level);

    level = Steer(*own, position, velocity, level, climb, now);

    // Right off the ground it only climbs.
    if (floorSeen && position.y - floor < kLiftOff) {
        const float lift = Numeric::Clamp01((position.y - floor - 0.5f) / (kLiftOff - 0.5f));
        if (lift < 1.0f && intent_ != Intent::Dodging) intent_ = Intent::TakingOff;
        level = level * lift;
        climb = std::max(climb, 2.0f);
    }

    BotFlightControl::Goal goal;
    goal.velocity = {level.x, climb, level.z};
    goal.yaw = plan.faceTravel ? (level.Magnitude() > 1.0f ? HeadingOf(level) : yaw) : plan.yaw;
    if (!plan.faceTravel) goal.yawRate = plan.yawRate;
    const Vector4 commands = BotFlightControl::Commands(drone, goal);
    const DroneCommandInput* input = pilot->CommandInput();
    Hold(scene, input ? BotFlightControl::Sticks(input->AC, commands) : commands);
}

void BotPilot::ControlFire(GameObject& own, double now) {
    const BotBattleView::GunSight sight = view_->SightOf(own);
    const bool grounded = sight.target && targeting_.StillOnPad(*sight.target);
    const bool firing = sight.onTarget && !grounded;
    if (!firing || now < restUntil_) {
        firingSince_ = -1.0;
    } else if (firingSince_ < 0.0) {
        firingSince_ = now;
    } else if (now - firingSince_ >= skill_.burstSeconds) {
        firingSince_ = -1.0;
        restUntil_ = now + skill_.burstRest;
    }
    view_->HoldFire(own, grounded || now < restUntil_);
}

Vector3 BotPilot::Steer(const GameObject& own, Vector3 position, Vector3 velocity, Vector3 level, float& climb,
                        double now) {
    const float speed = level.Magnitude();
    if (speed > 0.3f) {
        const float reach = 3.0f + speed * speed / (2.0f * kBrake) + speed * skill_.reactionTime;
        const BotSurroundings::Way way =
            surroundings_.FindWay(own, position, level, reach, avoidSide_, now < avoidUntil_);
        if (way.ahead < kTooClose) {
            level = level.Normalized() * -1.5f;
            climb = std::max(climb, 1.5f);
        } else if (way.climb) {
            climb = kClimbRate;
            level = level * Numeric::Clamp((way.ahead - kTooClose) / reach, 0.0f, 1.0f);
        } else if (way.turned) {
            if (now >= avoidUntil_) avoidSide_ = Vector3::Cross(level, way.direction).y >= 0.0f ? 1 : -1;
            avoidUntil_ = now + kAvoidHold;
            // The nearer what blocks the way, the slower it goes round.
            level = way.direction * (speed * Numeric::Clamp(std::min(way.room, way.ahead) / reach, 0.3f, 1.0f));
        }
    }
    // Drifting some other way than it means to, towards too little room: nothing more that way.
    const Vector3 drift = Level(velocity);
    const float driftSpeed = drift.Magnitude();
    if (driftSpeed > 3.0f && Vector3::Angle(drift, level) > 30.0f) {
        const Vector3 along = drift / driftSpeed;
        const float stopping = 2.0f + driftSpeed * driftSpeed / (2.0f * kBrake);
        if (surroundings_.Room(own, position, along, stopping) < stopping)
            level -= along * std::max(0.0f, Vector3::Dot(level, along));
    }
    return level;
}

BotPilot::Plan BotPilot::Decide(const PilotLink& pilot, const GameObject& own, Vector3 position, Vector3 velocity,
                                float floor, double now) {
    if (destination_) {
        intent_ = Intent::Travelling;
        const Vector3 to = Level(*destination_ - position);
        const float distance = to.Magnitude();
        Plan plan;
        plan.height = destination_->y;
        // Slowing in good time: on arrival it hovers rather than overshoots.
        const float speed = distance < kArrived ? 0.0f : std::sqrt(2.0f * kBrake * 0.5f * distance);
        plan.velocity = distance > 1e-3f ? to / distance * speed : Vector3{};
        return plan;
    }
    if (targeting_.Target()) return Engage(own, position, velocity, floor, now);
    return WanderPlan(pilot, position, floor, now);
}

BotPilot::Plan BotPilot::Engage(const GameObject& own, Vector3 position, Vector3 velocity, float floor, double now) {
    const Vector3 target = targeting_.TargetPosition(now);
    const Vector3 toTarget = Level(target - position);
    const float distance = toTarget.Magnitude();
    const Vector3 towards = distance > 1e-3f ? toTarget / distance : Vector3::Forward();
    const float range = view_->GunRange(own);
    Plan plan;
    if (distance > range * kSeekBeyond) {
        intent_ = Intent::Seeking;
        plan.velocity = towards * skill_.topSpeed;
        plan.height = std::max(target.y, floor + cruiseHeight_);
        return plan;
    }
    intent_ = Intent::Engaging;
    // In to the distance kept, round the target, at its height.
    const float standoff = skill_.standoff * range;
    const float radial = Numeric::Clamp((distance - standoff) * 0.8f, -skill_.topSpeed, skill_.topSpeed);
    const Vector3 around = Vector3::Cross(Vector3::Up(), towards) * circleSide_;
    plan.velocity = towards * radial + around * skill_.circleSpeed;
    plan.height = target.y;
    // The nose where the target will be when a shot gets there.
    const float flight = distance / std::max(view_->ShotSpeed(own), 1.0f);
    const Vector3 aim = target + targeting_.TargetVelocity() * (skill_.aimLead * flight);
    const Vector3 sight = Level(aim - position);
    plan.yaw = HeadingOf(sight);
    // How fast the bearing of the aim swings, from the two drones' motion across the line.
    const Vector3 across = Level(targeting_.TargetVelocity() - velocity);
    const float sightSquared = std::max(sight.SqrMagnitude(), 1.0f);
    plan.yawRate = (sight.z * across.x - sight.x * across.z) / sightSquared * Numeric::Rad2Deg;
    plan.faceTravel = false;
    return plan;
}

BotPilot::Plan BotPilot::WanderPlan(const PilotLink& pilot, Vector3 position, float floor, double now) {
    intent_ = Intent::Wandering;
    const GameObject* centreObject = pilot.RangeCentre();
    const Vector3 centre = centreObject ? centreObject->GetTransform().GetPosition() : Vector3{};
    if (!wanderPoint_ || now >= wanderUntil_ || Level(*wanderPoint_ - position).Magnitude() < 8.0f) {
        const float reach = pilot.RangeRadius() * kWanderReach;
        const float angle = random_.Range(0.0f, 2.0f * Numeric::Pi);
        const float r = reach * std::sqrt(random_.Value());
        wanderPoint_ = centre + Vector3{std::sin(angle) * r, 0.0f, std::cos(angle) * r};
        wanderUntil_ = now + kWanderSeconds;
    }
    Plan plan;
    const Vector3 to = Level(*wanderPoint_ - position);
    plan.velocity = to.Normalized() * (skill_.topSpeed * 0.7f);
    plan.height = floor + cruiseHeight_;
    return plan;
}

void BotPilot::Dodge(Vector3 position, Vector3 from, double now) {
    Vector3 line = Level(position - from).Normalized();
    if (line == Vector3::Zero()) line = Vector3::Forward();
    const float side = random_.Value() < 0.5f ? -1.0f : 1.0f;
    dodgeVelocity_ = Vector3::Cross(Vector3::Up(), line) * (side * skill_.dodgeSpeed);
    dodgeVelocity_.y = random_.Range(-1.5f, 2.0f);
    dodgeUntil_ = now + skill_.dodgeSeconds;
    dodgeAgain_ = dodgeUntil_ + kDodgeRest;
}

Vector3 BotPilot::KeepInRange(const PilotLink& pilot, Vector3 position, Vector3 velocity) const {
    const GameObject* centreObject = pilot.RangeCentre();
    if (!centreObject || pilot.RangeRadius() <= 0.0f) return velocity;
    const Vector3 back = Level(centreObject->GetTransform().GetPosition() - position);
    const float share = back.Magnitude() / pilot.RangeRadius();
    if (share <= kRangeMargin) return velocity;
    // Ever more of the way back towards the centre as it nears the edge.
    const float pull = Numeric::Clamp01((share - kRangeMargin) / 0.1f);
    return Vector3::Lerp(velocity, back.Normalized() * skill_.topSpeed, pull);
}

Vector3 BotPilot::LeavePadGun(Vector3 position, Vector3 velocity) const {
    const GameObject* gun = targeting_.PadGun();
    if (!gun) return velocity;
    // Aside and back from the way the grounded drone faces, the quickest way out of its turret's
    // reach; whatever else it meant to do waits.
    const Transform& t = gun->GetTransform();
    const Vector3 facing = Level(t.GetForward()).Normalized();
    Vector3 aside = Level(position - t.GetPosition());
    aside -= facing * Vector3::Dot(aside, facing);
    if (aside.SqrMagnitude() < 1e-4f) aside = Vector3::Cross(Vector3::Up(), facing) * circleSide_;
    return (aside.Normalized() - facing * 0.7f).Normalized() * skill_.topSpeed;
}

Vector3 BotPilot::KeepClearOfDrones(Vector3 position, Vector3 velocity) const {
    const float distance = targeting_.NearestDistance();
    if (distance >= kDroneBerth) return velocity;
    const Vector3 away = Level(position - targeting_.NearestDrone()).Normalized();
    return velocity + away * ((kDroneBerth - distance) * 2.0f);
}

}  // namespace qd
