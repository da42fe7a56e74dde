/*
 * Moves its own transform once a frame in LateUpdate, either from the pose of the watched drone
 * or, in free mode, from the keys and the pointer. The modes share that one transform, so the free
 * camera can take over wherever the last view stood. The chase view also carries its eye from
 * frame to frame, and chaseSet_ says whether that eye still belongs to the present mode and
 * target.
 */
#include "replay/ReplayCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputDevice.h"
#include "platform/math/Quaternion.h"
#include "replay/ReplayPlayer.h"

namespace qd {

namespace {

constexpr float kChaseBack = 1.6f;
constexpr float kChaseUp = 0.5f;
constexpr float kOrbitRadius = 2.5f;
constexpr float kOrbitHeight = 0.8f;
constexpr float kOrbitDegreesPerSecond = 25.0f;
constexpr float kFreeSpeed = 12.0f;
constexpr float kFreeTurn = 90.0f;

}  // namespace

void ReplayCamera::SetMode(Mode mode) {
    // The free camera starts where the view was, looking the same way.
    if (mode == Mode::Free && mode_ != Mode::Free) {
        // Heading is 0 along +z and 90 along +x. Looking up is a negative pitch, hence the sign,
        // and the clamp keeps a component rounded just past 1 from turning asin into NaN.
        const Vector3 f = GetTransform().GetForward();
        yaw_ = std::atan2(f.x, f.z) * 57.29578f;
        pitch_ = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * 57.29578f;
    }
    mode_ = mode;
    chaseSet_ = false;
}

// Tries each index after the present one and ends on the present one itself: with three drones and
// target 1 it tries 2, 0, 1. If none has an object the target falls back to 0.
void ReplayCamera::NextTarget() {
    const ReplayPlayer* p = player.Get();
    const int count = p ? p->DroneCount() : 1;
    for (int step = 1; step <= count; ++step) {
        const int next = (target_ + step) % std::max(1, count);
        if (p && p->DroneObject(next)) {
            target_ = next;
            chaseSet_ = false;
            return;
        }
    }
    target_ = 0;
}

void ReplayCamera::FreeFlight(float dt) {
    const InputDevice& input = GetApp().GetInput();
    auto held = [&input](const char* key) { return input.GetKey(key) ? 1.0f : 0.0f; };
    yaw_ += (held("right") - held("left")) * kFreeTurn * dt;
    pitch_ += (held("down") - held("up")) * kFreeTurn * dt;
    // With shift held the mouse turns the view: across the window is a half turn.
    const float px = input.GetAxis(InputDevice::kPointerX);
    const float py = input.GetAxis(InputDevice::kPointerY);
    if (input.GetKey("left shift") || input.GetKey("right shift")) {
        yaw_ += (px - lastPointerX_) * 90.0f;
        pitch_ -= (py - lastPointerY_) * 90.0f;
    }
    // Kept up to date without shift too, so that pressing shift does not turn the view by all the
    // pointer moved before.
    lastPointerX_ = px;
    lastPointerY_ = py;
    pitch_ = std::clamp(pitch_, -89.0f, 89.0f);
    const Quaternion turn = Quaternion::Euler(pitch_, yaw_, 0.0f);
    // The letter keys for ahead and sideways follow the view, while e and q move along the world's
    // vertical.
    const Vector3 move =
        turn * Vector3{held("d") - held("a"), 0.0f, held("w") - held("s")} + Vector3{0.0f, held("e") - held("q"), 0.0f};
    Transform& t = GetTransform();
    t.SetPositionAndRotation(t.GetPosition() + move * (kFreeSpeed * dt), turn);
}

void ReplayCamera::LateUpdate() {
    // Real time: a paused or slowed replay can still be looked round at the usual pace.
    const float dt = GetTime().UnscaledDeltaTime();
    if (mode_ == Mode::Free) {
        FreeFlight(dt);
        return;
    }
    const ReplayPlayer* p = player.Get();
    const GameObject* drone = p ? p->DroneObject(target_) : nullptr;
    // target_ stays as it was, so the view returns to the chosen drone once it has an object
    // again.
    if (!drone && p) drone = p->DroneObject(0);
    if (!drone) return;
    const Transform& d = drone->GetTransform();
    const Vector3 at = d.GetPosition();
    Transform& t = GetTransform();
    switch (mode_) {
        case Mode::OnBoard:
            t.SetPositionAndRotation(at + d.GetRotation() * Vector3{0.0f, 0.04f, 0.06f},
                                     d.GetRotation() * Quaternion::Euler(-kUptilt, 0.0f, 0.0f));
            break;
        case Mode::Chase: {
            // Only the heading counts, so the camera stays level behind a pitching drone. One
            // pointing straight up or down has no heading to normalize, and the world's forward
            // stands in.
            Vector3 flat{d.GetForward().x, 0.0f, d.GetForward().z};
            if (flat.Magnitude() < 1e-3f) flat = Vector3::Forward();
            const Vector3 wanted = at - flat.Normalized() * kChaseBack + Vector3{0.0f, kChaseUp, 0.0f};
            // Eases after the drone so that its shakes do not shake the view.
            chaseAt_ = chaseSet_ ? Vector3::Lerp(chaseAt_, wanted, std::min(1.0f, dt * 6.0f)) : wanted;
            chaseSet_ = true;
            t.SetPositionAndRotation(chaseAt_, Quaternion::LookRotation(at - chaseAt_));
            break;
        }
        case Mode::Orbit: {
            // Wrapped at a full turn, which takes 14.4 seconds, so that the angle does not grow
            // and lose precision.
            orbitAngle_ = std::fmod(orbitAngle_ + kOrbitDegreesPerSecond * dt, 360.0f);
            const float r = orbitAngle_ / 57.29578f;
            const Vector3 eye = at + Vector3{std::sin(r) * kOrbitRadius, kOrbitHeight, std::cos(r) * kOrbitRadius};
            t.SetPositionAndRotation(eye, Quaternion::LookRotation(at - eye));
            break;
        }
        case Mode::Free:
            break;
    }
}

}  // namespace qd
