/*
 * Casts one ray down per refresh and reads the unit choice anew, so a changed preference shows at
 * the next refresh, in both labels alike.
 */
#include "flight/FlightLabels.h"

#include <string>

#include "flight/FlightUnits.h"
#include "pilot/PilotLink.h"
#include "platform/core/App.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/ui/Text.h"

namespace qd {

void FlightLabels::Refresh(const Component& drone, const PilotScreens& screens, float speed) {
    // The cast truncates: 0.3 s gives 1, which is odd, so the texts stay; 0.6 s gives 2 and they
    // are rewritten.
    const auto quarters = static_cast<long long>(drone.GetTime().TimeSinceStart() * 4.0);
    if (quarters % 2 != 0) return;
    RaycastHit hit;
    const bool found =
        drone.GetScene().GetPhysics().Raycast(drone.GetTransform().GetPosition(), Vector3::Down(), hit, 100.0f);
    const FlightUnits::System units = FlightUnits::Chosen(drone.GetApp().GetPreferences());
    // A hit at distance 0 reads "-", just as no hit does.
    if (Text* height = screens.height.Get())
        height->SetText(found && hit.distance != 0.0f ? FlightUnits::HeightLabel(hit.distance, units)
                                                      : std::string("-"));
    // The figure and its unit agree: the speed is converted into the unit the label names.
    if (Text* label = screens.speed.Get()) label->SetText(FlightUnits::SpeedLabel(speed, units));
}

}  // namespace qd
