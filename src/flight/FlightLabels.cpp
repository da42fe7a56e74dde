#include "flight/FlightLabels.h"

#include <cstdio>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Numeric.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/ui/Text.h"
#include "scene/Game.h"

namespace qd {

void FlightLabels::Refresh(const Component& drone, Game& game, float speed) {
    const auto quarters = static_cast<long long>(drone.GetTime().TimeSinceStart() * 4.0);
    if (quarters % 2 != 0) return;
    RaycastHit hit;
    const bool found = drone.GetScene().GetPhysics().Raycast(drone.GetTransform().GetPosition(), Vector3::Down(), hit, 100.0f);
    if (Text* height = game.HeightText.Get()) {
        char buffer[48];
        if (found && hit.distance != 0.0f) {
            std::snprintf(buffer, sizeof buffer, "%.1f m.", hit.distance);
            height->SetText(buffer);
        } else {
            height->SetText("-");
        }
    }
    if (Text* label = game.SpeedText.Get()) label->SetText(std::to_string(Numeric::RoundToInt(speed)) + " mph");
}

}  // namespace qd
