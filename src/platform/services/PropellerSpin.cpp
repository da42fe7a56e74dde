#include "platform/services/PropellerSpin.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Numeric.h"
#include "platform/math/Quaternion.h"

namespace qd {

float PropellerSpin::CurrentRpm() const {
    const float t = throttle ? Numeric::Clamp01(throttle()) : 0.0f;
    return Numeric::Lerp(idleRpm, maxRpm, t);
}

float PropellerSpin::Direction(std::size_t index) const {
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
    for (std::size_t i = 0; i < propellers.size(); ++i) {
        GameObject* propeller = propellers[i].Get();
        if (!propeller) continue;
        Transform& t = propeller->GetTransform();
        t.SetLocalRotation((t.GetLocalRotation() * Quaternion::AngleAxis(degrees * Direction(i), Vector3::Up())).Normalized());
    }
}

}  // namespace qd
