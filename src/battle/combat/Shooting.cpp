#include "battle/combat/Shooting.h"

#include <cmath>
#include <limits>

#include "battle/BattleFlow.h"
#include "battle/DroneCounter.h"
#include "battle/DroneNetwork.h"
#include "battle/FloatingPlayerUI.h"
#include "battle/combat/Weapon.h"
#include "pilot/PilotLink.h"
#include "platform/core/App.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomService.h"
#include "platform/physics/PhysicsWorld.h"

namespace qd {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kDegreesToRadians = 0.0174533f;
// Every layer but 11, which gun rays pass by.
constexpr int kGunRayLayers = -2049;
// Something nearer than this share of the way to the target stands in front of it.
constexpr float kClearShare = 0.8f;
// The debug view's guide lines: how far the barrel and mount rays are drawn, and their colours.
constexpr float kGuideLength = 50.0f;
constexpr Color kMountGuide{0.5f, 0.7f, 0.8f, 1.0f};
constexpr Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};

}  // namespace

void Shooting::Start() {
    flow_ = GetScene().FindComponent<BattleFlow>();
    pilot_ = PilotLink::Of(*this);
    myDn = GetGameObject().GetComponent<DroneNetwork>();
}

bool Shooting::Mine() const {
    const PilotLink* pilot = pilot_.Get();
    return pilot && pilot->PilotDrone() == &GetGameObject();
}

void Shooting::Shoot() {
    Weapon* gun = weapon.Get();
    const DroneNetwork* own = myDn.Get();
    if (gun) gun->Shoot(own ? own->team : DroneNetwork::Team::A);
}

void Shooting::Update() {
    Weapon* gun = weapon.Get();
    if (!gun) return;
    if (GetApp().GetRooms().InRoom() && Mine()) {
        isShooting = false;
        const FocusedDroneInfo focus = FocusedDroneTest();
        DroneNetwork* target = Alive(focus.obj);
        if (!target) {
            gun->RotateToStartRotation();
            return;
        }
        gun->FocusAt(&target->GetGameObject());
        if (focus.shoot) {
            Shoot();
            isShooting = true;
            if (FloatingPlayerUI* display = target->floatingPlayerUI.Get()) display->isBeingFocusedOn = true;
        }
        return;
    }
    if (!isShooting) {
        gun->RotateToStartRotation();
    } else {
        Shoot();
        const PilotLink* pilot = pilot_.Get();
        gun->FocusAt(pilot ? pilot->PilotDrone() : nullptr);
    }
}

float Shooting::DistanceToLine(const Ray& ray, Vector3 point) {
    const Vector3 v = point - ray.origin;
    const float d = Vector3::Cross(ray.direction, v).Magnitude();
    return Vector3::Angle(ray.direction, v) < 90.0f ? d : kInfinity;
}

FocusedDroneInfo Shooting::FocusedDroneTest() {
    FocusedDroneInfo best;
    const Weapon* gun = weapon.Get();
    const BattleFlow* flow = flow_.Get();
    const DroneCounter* counter = flow ? flow->droneCounter.Get() : nullptr;
    const DroneNetwork* own = myDn.Get();
    const GameObject* emitter = gun ? gun->emitter.Get() : nullptr;
    const GameObject* holder = WeaponHolder.Get();
    if (!gun || !counter || !own || !emitter || !holder) return best;

    const Transform& muzzle = emitter->GetTransform();
    const Ray barrel{muzzle.GetPosition(), muzzle.GetForward().Normalized()};
    const Ray mount{holder->GetTransform().GetPosition(), holder->GetTransform().GetForward().Normalized()};
    // Guide lines in the debug view (kept only while it is on); they change nothing below.
    DebugLines& guides = GetApp().GetDebugLines();
    guides.Ray(barrel.origin, barrel.direction, kGuideLength, Color::Red());
    guides.Ray(mount.origin, mount.direction, kGuideLength, kMountGuide);
    const DroneCounter::Roster& candidates =
        own->team == DroneNetwork::Team::A ? counter->ActiveTeamB : counter->ActiveTeamA;
    float bestBarrel = kInfinity;
    float bestMount = kInfinity;
    const float tA = std::tan(gun->accuracy * kDegreesToRadians);
    const float tF = std::tan(gun->rotationFreedom * kDegreesToRadians);
    for (const auto& entry : candidates) {
        const DroneNetwork* enemy = Alive(entry);
        if (!enemy) {
            GetApp().GetLog().Debug("Shit happens");
            break;
        }
        const Vector3 p = enemy->GetTransform().GetPosition();
        const float dBarrel = DistanceToLine(barrel, p);
        const float dMount = DistanceToLine(mount, p);
        const float a = Vector3::Dot(barrel.direction, p - barrel.origin);
        const float b = Vector3::Dot(mount.direction, p - mount.origin);
        if (guides.Enabled()) {
            // Each cone's half width at the target's distance, up from the barrel ray's point
            // nearest the target and down from the mount ray's, and the target's offset from the
            // mount ray.
            const Vector3 onBarrel = barrel.origin + barrel.direction * a;
            const Vector3 onMount = mount.origin + mount.direction * b;
            guides.Line(onBarrel, onBarrel + Vector3::Up() * (a * tA), kYellow);
            guides.Line(onMount, onMount - Vector3::Up() * (b * tF), Color::Black());
            guides.Line(p, onMount, Color::Green());
        }
        if (!(dMount <= b * tF)) continue;  // out of the turret's reach
        if (!Alive(entry)) continue;
        if (!(a < bestBarrel && dMount < bestMount)) continue;
        if (!(a <= gun->range)) continue;
        // The cheap tests first: the one ray of the walk goes to a candidate that passed them.
        const Vector3 fromMuzzle = p - barrel.origin;
        RaycastHit hit;
        if (GetScene().GetPhysics().Raycast(GetTransform().GetPosition(), fromMuzzle.Normalized(), hit, gun->range,
                                            kGunRayLayers) &&
            hit.distance / fromMuzzle.Magnitude() <= kClearShare)
            continue;
        best.obj = entry;
        bestBarrel = a;
        bestMount = dMount;
        best.shoot = dBarrel <= a * tA;
    }
    return best;
}

}  // namespace qd
