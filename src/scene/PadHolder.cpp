/*
 * Keeps the motors off while a named hold lasts or the throttle is high. The first hold either has
 * the game put the drone back or starts a frame-by-frame wait; further holds only lengthen the
 * list. That wait decides the outcome: it clears permissionToFly on each frame it has to go on,
 * and sets it once when the throttle is low and no hold is left. Releasing the last hold therefore
 * does not grant flight here; it passes the settings on through the game.
 */
#include "scene/PadHolder.h"

#include <algorithm>
#include <cmath>

#include "flight/DroneCommandInput.h"
#include "flight/DroneFlightModel.h"
#include "platform/core/App.h"
#include "platform/net/RoomService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Preferences.h"
#include "profile/PrefKeys.h"
#include "scene/ControlMode.h"
#include "scene/CrashCountdown.h"
#include "scene/Game.h"
#include "scene/SceneSwitches.h"

namespace qd {

void PadHolder::StartThrottleHold() {
    // Stopped first by name, so that two waits never write permissionToFly side by side.
    StopSequence("WaitTillTheThrottleIsZero");
    StartSequence(WaitTillTheThrottleIsZero(), "WaitTillTheThrottleIsZero");
}

void PadHolder::HoldOnPad(std::string_view reason) {
    if (std::find(holds_.begin(), holds_.end(), reason) != holds_.end()) return;
    holds_.emplace_back(reason);
    if (holds_.size() > 1) return;
    Game* pilot = game.Get();
    const CrashCountdown* countdown = pilot ? pilot->crash.Get() : nullptr;
    // A running crash countdown is treated like being off the pad, even if the drone rests on it.
    if (pilot && (!DroneOnPad() || (countdown && countdown->CrashCountdownRunning()))) {
        pilot->PutBackOnPad();
    } else {
        StartThrottleHold();
    }
}

void PadHolder::ReleaseFromPad(std::string_view reason) {
    auto it = std::find(holds_.begin(), holds_.end(), reason);
    if (it == holds_.end()) return;
    holds_.erase(it);
    // The scene is being torn down: nothing to fly any more.
    if (!holds_.empty() || GetGameObject().IsDestroyed()) return;
    // What the player changed behind the screen reaches the drone now, as at a spawn.
    if (Game* pilot = game.Get()) pilot->SettingPlayer();
}

bool PadHolder::DroneOnPad() const {
    const Game* pilot = game.Get();
    const GameObject* drone = pilot ? pilot->Drone.Get() : nullptr;
    const GameObject* pad = pilot && !pilot->DroneLaunchingPads.empty() ? pilot->DroneLaunchingPads[0].Get() : nullptr;
    if (!drone || !pad) return false;
    // An offset of (0.3, 0.1, 0.4) is 0.5 across and 0.1 up, so it passes; (0.5, 0, 0.5) is about
    // 0.71 across and fails.
    const Vector3 offset = drone->GetTransform().GetPosition() - pad->GetTransform().GetPosition();
    // The pad's top is a hand's width below its object; a drone standing on it is within that.
    if (Vector3{offset.x, 0.0f, offset.z}.Magnitude() > 0.6f || std::fabs(offset.y) > 0.3f) return false;
    const auto* model = drone->GetComponent<DroneFlightModel>();
    const Rigidbody* body = model ? model->Body() : drone->GetComponent<Rigidbody>();
    // With no body to ask, the drone counts as still.
    return !body || body->GetVelocity().Magnitude() < 0.5f;
}

void PadHolder::ControlsChanged() {
    if (!DroneOnPad()) return;
    if (Game* pilot = game.Get())
        if (ControlMode* mode = pilot->controls.Get()) mode->ControlVoid(0);
    StartThrottleHold();
}

bool PadHolder::InBattleRoom() const { return GetApp().GetRooms().InRoom(); }

bool PadHolder::MayFly() const {
    const Game* pilot = game.Get();
    return pilot && pilot->permissionToFly;
}

bool PadHolder::ThrottleHigh() const {
    const Game* pilot = game.Get();
    DroneCommandInput* input = pilot ? pilot->droneCommandInput.Get() : nullptr;
    // A missing input reads as 0, which is high under mapping -1 but low under 1. A throttle of
    // -0.5 splits the same way, and with any other stored mapping nothing counts as high.
    const float z = input ? input->GetData().z : 0.0f;
    const int mapping = GetApp().GetPreferences().GetInt(PrefKeys::ToggleThrottleMapping);
    return (z > -0.8f && mapping == -1) || (z > 0.1f && mapping == 1);
}

void PadHolder::SticksAtRest() {
    const Game* pilot = game.Get();
    if (pilot && pilot->permissionToFly && ThrottleHigh()) StartThrottleHold();
}

Sequence PadHolder::WaitTillTheThrottleIsZero() {
    for (;;) {
        // Fetched anew each frame, since the game may go away while the wait is suspended.
        Game* pilot = game.Get();
        if (!pilot) co_return;
        const bool high = ThrottleHigh();
        if (high || IsHeldOnPad()) {
            // Behind a screen over the flight, the reminder to lower the throttle waits too.
            Show(pilot->ZeroTheTrottle, high && !IsHeldOnPad());
            pilot->permissionToFly = false;
            co_await WaitForNextFrame{};
        } else {
            Show(pilot->ZeroTheTrottle, false);
            pilot->permissionToFly = true;
            co_return;
        }
    }
}

}  // namespace qd
