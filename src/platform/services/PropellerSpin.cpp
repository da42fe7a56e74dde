/*
 * Turns the throttle into an angle for the frame and applies it to the propellers' local
 * rotations. Update asks Turning first and sets the blur discs to match, so a stop hides the discs
 * and leaves the blades at their last angle.
 */
#include "platform/services/PropellerSpin.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Numeric.h"
#include "platform/math/Quaternion.h"

namespace qd {

float PropellerSpin::CurrentRpm() const {
    // Without a throttle function this gives idleRpm. At the default speeds a throttle of 0.5
    // gives 1500 + 10500 · 0.5 = 6750.
    const float t = throttle ? Numeric::Clamp01(throttle()) : 0.0f;
    return Numeric::Lerp(idleRpm, maxRpm, t);
}

float PropellerSpin::Direction(std::size_t index) const {
    // Only the sign of an entry counts: -0.3 gives -1, and 0 gives +1.
    if (index < directions.size()) return directions[index] < 0.0f ? -1.0f : 1.0f;
    return index % 2 == 0 ? 1.0f : -1.0f;
}

void PropellerSpin::ShowBlurs(bool shown) {
    for (auto& blur : blurs)
        if (GameObject* b = blur.Get(); b && b->IsActiveSelf() != shown) b->SetActive(shown);
}

void PropellerSpin::OnDisable() { ShowBlurs(false); }

void PropellerSpin::Update() {
    const bool turning = Turning();
    ShowBlurs(turning);
    if (!turning) return;
    // rpm · dt turns, in degrees; kept within one turn so the rotation stays exact.
    const float degrees = Numeric::Repeat(CurrentRpm() / 60.0f * GetTime().DeltaTime() * 360.0f, 360.0f);
    // One turn each way, made once: the blades only differ in their direction.
    Quaternion turns[2];
    bool made[2] = {false, false};
    for (std::size_t i = 0; i < propellers.size(); ++i) {
        GameObject* propeller = propellers[i].Get();
        if (!propeller) continue;
        const float direction = Direction(i);
        const std::size_t way = direction < 0.0f ? 1 : 0;
        if (!made[way]) {
            turns[way] = Quaternion::AngleAxis(degrees * direction, Vector3::Up());
            made[way] = true;
        }
        Transform& t = propeller->GetTransform();
        // Multiplying on the right turns the blade about its own axis however it is tilted;
        // normalizing keeps rounding errors from building up over the frames.
        t.SetLocalRotation((t.GetLocalRotation() * turns[way]).Normalized());
    }
}

}  // namespace qd
